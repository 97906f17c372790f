/*
 * Hashes with SHA-256 the parts a rendered sound depends on, so that kept samples and files are
 * reused only for the same engine, documents, format and tags. Every key starts from kScheme, and
 * each string goes in with its length first.
 */
#include "audio/RenderKey.h"

#include <array>

namespace sermora {

namespace {

// Changed whenever the program comes to make other sound or files from the same parts.
constexpr std::string_view kScheme = "sermora render 1";

} // namespace

RenderKey::RenderKey()
{
    sha256_init(&context_);
    Add(kScheme);
}

RenderKey& RenderKey::Add(std::string_view part)
{
    // The length first keeps part boundaries in the hash: ("ab", "c") and ("a", "bc") give
    // different keys.
    Add(static_cast<std::int64_t>(part.size()));
    sha256_update(&context_, part.size(), reinterpret_cast<const std::uint8_t*>(part.data()));
    return *this;
}

// The number as 8 bytes, lowest first: 5 gives 05 followed by seven zeros, and a negative value
// goes in as its two's complement.
RenderKey& RenderKey::Add(std::int64_t number)
{
    std::array<std::uint8_t, 8> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> (8 * i));
    sha256_update(&context_, bytes.size(), bytes.data());
    return *this;
}

std::string RenderKey::Hex() const
{
    // The digest is taken on a copy, so the key can still be added to and Hex called again with
    // the same result.
    sha256_ctx copy = context_;
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest;
    sha256_digest(&copy, digest.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        // Two lowercase digits a byte, high nibble first: 0xAB gives "ab", 64 characters in all.
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string SamplesKey(const SpeechEngine& engine, const std::vector<std::string>& documents)
{
    RenderKey key;
    // The documents' count goes in before them, then each document in order.
    key.Add(engine.Identity()).Add(engine.SampleRate()).Add(static_cast<std::int64_t>(documents.size()));
    for (const std::string& document : documents)
        key.Add(document);
    return key.Hex();
}

std::string SoundFileKey(std::string_view samplesKey, const JobSoundFile& file)
{
    const SoundTags& tags = file.tags;
    RenderKey key;
    key.Add(samplesKey).Add(SoundFormatName(file.format)).Add(SoundWriterIdentity(file.format)).Add(file.bitrate);
    key.Add(tags.title).Add(tags.artist).Add(tags.track).Add(tags.album).Add(tags.year).Add(tags.cover);
    key.Add(static_cast<std::int64_t>(tags.chapters.size()));
    for (const SoundChapter& chapter : tags.chapters)
        key.Add(static_cast<std::int64_t>(chapter.start)).Add(chapter.title);
    for (const auto& [name, value] : tags.extra)
        if (name != kRenderKeyTag)
            key.Add(name).Add(value);
    return key.Hex();
}

SoundTags WithRenderKey(SoundTags tags, std::string_view key)
{
    // Any key already there is replaced.
    tags.extra[kRenderKeyTag] = std::string(key);
    return tags;
}

} // namespace sermora
