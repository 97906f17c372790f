#pragma once

#include "document/Errors.h"

namespace sermora {

// The speech engine cannot be reached or one of its operations failed. The message is the
// engine's own text, as TrimSystemText leaves it.
class ESpeechError : public Exception {
public:
    using Exception::Exception;
};

} // namespace sermora
