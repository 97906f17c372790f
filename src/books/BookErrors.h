#pragma once

#include "document/Errors.h"

namespace sermora {

// A book whose content cannot be read. Its readers give the reason alone; ReadInputText raises it
// again as "Cannot read book "<full path>": <reason>".
class EBookError : public Exception {
public:
    using Exception::Exception;
};

} // namespace sermora
