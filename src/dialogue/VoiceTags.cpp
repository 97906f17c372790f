#include "dialogue/VoiceTags.h"

#include <stdexcept>

namespace sermora {

std::string VoiceTag(std::string_view) { throw std::logic_error("VoiceTag: not built yet"); }
void InsertVoiceTags(TStringList&, std::string_view, std::string_view, const LineReceiver&) { throw std::logic_error("InsertVoiceTags: not built yet"); }
void ProcessDialogues(TStringList&, std::string_view, std::string_view, const LineReceiver&) { throw std::logic_error("ProcessDialogues: not built yet"); }

} // namespace sermora
