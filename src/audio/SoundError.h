#pragma once

#include "document/Errors.h"

namespace sermora {

// The speech engine or the sound encoder failed, or cannot take what it was given; the message
// says which and why.
class ESoundError : public Exception {
public:
    using Exception::Exception;
};

// The rendering was cancelled before it was complete.
class ESoundCancelled : public Exception {
public:
    ESoundCancelled() : Exception("Cancelled") {}
};

} // namespace sermora
