#include "dialogue/Marking.h"

#include <stdexcept>

namespace sermora {

DashChar FindDashChar(const TStringList&) { throw std::logic_error("FindDashChar: not built yet"); }
void MarkDialogue(TStringList&, DashChar) { throw std::logic_error("MarkDialogue: not built yet"); }
void CollapseMarkers(TStringList&) { throw std::logic_error("CollapseMarkers: not built yet"); }

} // namespace sermora
