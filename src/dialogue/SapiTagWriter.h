#pragma once

#include "dialogue/VoiceSwitch.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// What a SAPI line puts in besides its text, in the bytes of the output: the tags of the voices,
// the author's first and then the speech voices' (see VoiceNumber), and the em dash of a switch
// on a marker.
struct SapiTags {
    std::vector<std::string> voices;
    std::string dash;

    const std::string& Of(const VoiceSwitch& change) const { return voices[VoiceNumber(change, voices.size() - 1)]; }
};

// Writes a line with SAPI tags at its switches into `out`, which takes bytes by Append: the
// tags and dashes as they are, each run of the line's own text through `encodeRun(run, out)`.
// Every output of SAPI tags, in any encoding, goes through here.
template <typename EncodeRun, typename Output>
void WriteSapiLine(std::string_view line, std::span<const VoiceSwitch> switches, const SapiTags& tags,
                   EncodeRun&& encodeRun, Output& out)
{
    struct Writer {
        const SapiTags& tags;
        EncodeRun& encodeRun;
        Output& out;

        void Text(std::string_view run) { encodeRun(run, out); }
        void Switch(const VoiceSwitch& change) { out.Append(tags.Of(change)); }
        void Dash() { out.Append(tags.dash); }
    };
    VisitSwitchedLine(line, switches, Writer{tags, encodeRun, out});
}

// The text runs of an output in the program's code page: the line's own bytes.
struct SameBytes {
    template <typename Output>
    void operator()(std::string_view run, Output& out) const
    {
        out.Append(run);
    }
};

} // namespace sermora
