#pragma once

#include <QString>

#include <exception>
#include <string_view>

namespace sermora {

// The one place where the window's failures become its texts. The core's messages are English,
// as the command line prints them; the window shows each in Russian, what the system or a library
// said (a file's path, a voice's name, libxml2's report) after it as the detail. A message no rule
// knows keeps its own words behind a Russian lead, so that nothing is lost.

// The text of the error box for a failure, with its closing full stop; none for EAbort.
QString WindowFailureText(std::exception_ptr failure);

// The Russian text of one of the core's English messages, without a closing full stop.
QString WindowMessage(std::string_view english);

// The Russian text of a warning of a file's reading (InputWarnings).
QString WindowWarning(std::string_view english);

} // namespace sermora
