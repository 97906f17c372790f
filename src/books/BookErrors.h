#pragma once

#include "document/Errors.h"

namespace sermora {

// A book whose content cannot be read; what() is the reason alone, which ReadInputText puts
// after the name of the file.
class EBookContentError : public Exception {
public:
    using Exception::Exception;
};

} // namespace sermora
