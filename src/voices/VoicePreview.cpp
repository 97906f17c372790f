#include "voices/VoicePreview.h"

#include "document/ErrorMessage.h"
#include "voices/SpeechDispatcher.h"
#include "voices/SpeechError.h"
#include "voices/SsipReply.h"

#include <algorithm>
#include <string_view>

namespace sermora {

namespace {

// Longer names are no names speech-dispatcher gives.
constexpr std::size_t kMaxNameBytes = 1000;

bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// A voice name goes to the end of its command line and may have spaces ("English (Great
// Britain)"); a module name is one word.
void CheckName(std::string_view kind, std::string_view name, bool spacesAllowed)
{
    const bool fits = !name.empty() && name.size() <= kMaxNameBytes
        && std::ranges::none_of(name, [&](char c) { return IsControl(c) || (!spacesAllowed && c == ' '); });
    if (!fits)
        throw ESpeechError("speech-dispatcher cannot be given the " + std::string(kind) + " name \""
                           + EscapedText(name.substr(0, 200)) + "\"");
}

// The text block of SPEAK: each line ended by CR LF, a line that begins with "." with another
// one in front, and the block ended by a line of "." alone. A CR is dropped, any other control
// character but the tab becomes a space.
std::string SpeakBlock(std::string_view text)
{
    std::string block;
    bool lineStart = true;
    for (const char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            block += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            block += '.';
        block += IsControl(c) && c != '\t' ? ' ' : c;
        lineStart = false;
    }
    if (!lineStart)
        block += "\r\n";
    block += ".\r\n";
    return block;
}

const std::string* ModuleOf(const VoiceModules& modules, const std::string& voice)
{
    const auto found = modules.find(voice);
    return found == modules.end() ? nullptr : &found->second;
}

} // namespace

void VoicePreview::Speak(const std::vector<VoiceStretch>& stretches, const VoiceModules& modules)
{
    for (const VoiceStretch& stretch : stretches) {
        if (!stretch.voice.empty())
            CheckName("voice", stretch.voice, true);
        if (const std::string* module = ModuleOf(modules, stretch.voice))
            CheckName("output module", *module, false);
    }

    const Deadline deadline(timeLimit_);
    std::string module;
    std::string voice;
    for (const VoiceStretch& stretch : stretches) {
        const std::lock_guard lock(mutex_);
        if (cancelled_)
            return;
        if (!client_)
            client_.emplace(ConnectSsipClient("preview", deadline));
        const std::string* voiceModule = ModuleOf(modules, stretch.voice);
        if (voiceModule != nullptr && *voiceModule != module) {
            client_->Command("SET SELF OUTPUT_MODULE " + *voiceModule, deadline);
            module = *voiceModule;
            // Another module may not keep the voice it was given.
            voice.clear();
        }
        if (!stretch.voice.empty() && stretch.voice != voice) {
            client_->Command("SET SELF SYNTHESIS_VOICE " + stretch.voice, deadline);
            voice = stretch.voice;
        }
        client_->Command("SPEAK", deadline);
        client_->SendLines(SpeakBlock(stretch.text), deadline);
    }
}

void VoicePreview::Cancel()
{
    cancelled_ = true;
    const std::lock_guard lock(mutex_);
    if (client_)
        client_->Command("CANCEL self", Deadline(timeLimit_));
}

} // namespace sermora
