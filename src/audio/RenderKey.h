#pragma once

#include "audio/SoundWorkers.h"
#include "audio/SpeechEngine.h"

#include <nettle/sha2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// A SHA-256 digest of everything a piece of sound is made from, so that sound kept from an
// earlier run is taken again only when this run would make the same. Each part is counted with
// its length, so that no two lists of parts give the same bytes to digest.
class RenderKey {
public:
    RenderKey();

    RenderKey& Add(std::string_view part);
    RenderKey& Add(std::int64_t number);

    // The digest in 64 lowercase hex digits.
    std::string Hex() const;

private:
    sha256_ctx context_;
};

// The key of the samples `engine` renders from the SSML `documents`, one after another.
std::string SamplesKey(const SpeechEngine& engine, const std::vector<std::string>& documents);

// The key of `file` made of those samples: its format, encoder, bitrate and tags (the key's own
// tag aside).
std::string SoundFileKey(std::string_view samplesKey, const JobSoundFile& file);

// The tag of the program's own (SoundTags::extra) that holds a file's key.
inline constexpr const char* kRenderKeyTag = "sermora-render";

// `tags` with `key` in its tag.
SoundTags WithRenderKey(SoundTags tags, std::string_view key);

} // namespace sermora
