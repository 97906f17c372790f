/*
 * Both functions throw std::logic_error whatever their arguments, reading and writing nothing.
 */
#include "document/TextFile.h"

#include <stdexcept>

namespace sermora {

void ReadTextLines(TStringList&, const std::string&) { throw std::logic_error("ReadTextLines: not built yet"); }
void WriteTextLines(const TStringList&, const std::string&) { throw std::logic_error("WriteTextLines: not built yet"); }

} // namespace sermora
