#pragma once

#include <cstdint>
#include <string>

namespace sermora {

// The most the kept samples may take on disk; the oldest go first past it.
inline constexpr std::uintmax_t kSampleCacheLimit = std::uintmax_t(2) << 30;

// Where a one-file render keeps the samples of each document it has rendered, so that a render
// stopped by Ctrl+C, a kill or a full disk resumes from what it had finished: "sermora/renders"
// in $XDG_CACHE_HOME, or in ~/.cache without it. Empty when neither can be told.
std::string SampleCacheFolder();

// The file of `folder` that keeps the samples of `key`.
std::string KeptSamplesPath(const std::string& folder, const std::string& key);

// Makes `folder` and its parents where missing; false when it cannot be made.
bool MakeSampleCacheFolder(const std::string& folder);

// Removes the oldest kept files of `folder` (by their last change) until the rest take at most
// `limit` bytes. Only files named as kept samples are counted or removed; a failure to list or
// remove one leaves it.
void TrimSampleCache(const std::string& folder, std::uintmax_t limit);

} // namespace sermora
