#pragma once

#include "audio/SoundFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// Sound an earlier run left, taken again only when it carries the key of what this run would
// make. What is found there is outside input: anything that does not check out is passed over.

// Whether the sound file of `format` at `path` is a regular file that opens and holds `key` in
// its tags (see WithRenderKey): read with libsndfile or FFmpeg's libraries, as it was written.
bool SoundFileHasKey(const std::string& path, SoundFormat format, std::string_view key);

// The samples kept at `path` (see SampleCache): a regular FLAC file of 16-bit mono samples at
// `rate`, no larger than a kept file may be, holding `key` in its tags and every sample of it
// read. Nothing when it is missing or fails any of these.
std::optional<std::vector<std::int16_t>> ReadKeptSamples(const std::string& path, std::string_view key, int rate);

} // namespace sermora
