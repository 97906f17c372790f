#pragma once

#include <stdexcept>
#include <string>

namespace sermora {

// Base of every failure the program reports. what() is the failure's message as the user is to
// read it; the error box and the command line add the closing full stop (see ErrorBoxText).
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file to read cannot be opened: "Cannot open file "<full path>". <system text>".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file to write cannot be created: "Cannot create file "<full path>". <system text>".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Reading an opened file failed part-way: "Stream read error".
class EReadError : public Exception {
public:
    EReadError() : Exception("Stream read error") {}
};

// Writing a created file failed part-way: "Stream write error", and what became of the old
// content where it is not simply kept.
class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
    explicit EWriteError(const std::string& message) : Exception(message) {}
};

// A string list was indexed outside 0 to count - 1: "List index out of bounds (<index>)".
class EStringListError : public Exception {
public:
    explicit EStringListError(long long index)
        : Exception("List index out of bounds (" + std::to_string(index) + ")") {}
};

// Text that cannot be converted between encodings (such as invalid UTF-8).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A failure that has already been dealt with: the GUI ends the running command and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception("") {}
};

} // namespace sermora
