#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace sermora {

// The text the standard error box (and the command line) shows for a failure's message: a full
// stop is added when the message is not empty and its last character's code is greater than that
// of "." (0x2E), so after a letter, a digit, ":" or "?", but not after ")", "!", a quote or a space.
std::string ErrorBoxText(std::string_view message);

// A caught failure's message as it was raised: its what(), "Out of memory" when memory ran out,
// "Unknown failure" for an exception that is no std::exception.
std::string FailureMessage(std::exception_ptr failure);

// The text of a caught failure as the error box and the command line show it: its message with
// ErrorBoxText's full stop, "Out of memory." when memory ran out, "Unknown failure." for an
// exception that is no std::exception. The one place a failure becomes a message.
std::string FailureText(std::exception_ptr failure);

// A text taken from the system or a speech engine as the program's messages quote it: trailing
// blanks, control characters and full stops removed, and the line breaks of a text of several
// lines joined by spaces, so that it reads as one message.
std::string TrimSystemText(std::string_view text);

// A text from outside, such as a service's reply, as a message quotes it: each byte of a control
// character (C0, DEL and C1) and each byte that begins no UTF-8 character written as \xNN, and a
// backslash as \\, so that the text can neither steer a terminal nor break a message, and every
// byte of it still shows.
std::string EscapedText(std::string_view text);

} // namespace sermora
