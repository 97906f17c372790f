// The samples a one-file render keeps between runs: a kept file is taken only when it checks
// out, and the cache keeps within its bound by removing the oldest files first.

#include "CaseName.h"
#include "FileFixtures.h"
#include "ScopedEnv.h"

#include "audio/KeptSound.h"
#include "audio/RenderKey.h"
#include "audio/SampleCache.h"
#include "audio/SoundFile.h"

#include <gtest/gtest.h>

#include <chrono>

namespace sermora {
namespace {

namespace fs = std::filesystem;

// The rate files are written and read back at; the OtherRate case writes 16000 instead so the two
// disagree.
constexpr int kRate = 22050;

// Deterministic sample values. Each is (i·7919 mod 20000) − 10000, which lands in −10000..9999 and
// so fits int16_t once narrowed. For example, i=1 → −2081 and i=3 → 23757 mod 20000 − 10000 =
// −6243.
std::vector<std::int16_t> Samples(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
    return samples;
}

// Keeps `samples` at `path` as a render does: FLAC, the key in its comment.
void Keep(const std::string& path, const std::string& key, const std::vector<std::int16_t>& samples,
          SoundFormat format = SoundFormat::Flac, int rate = kRate)
{
    // The metadata is an empty set with only the render key added. The writer callback writes
    // every sample in one call.
    WriteSoundFile(path, format, rate, WithRenderKey({}, key), 0, [&](SoundWriter& writer) { writer.Write(samples); });
}

const std::string kKey = RenderKey().Add("документ").Hex();

// A full round trip: the samples read back equal those written, and the key is found in the file's
// metadata.
TEST(ReadKeptSamples, GivesTheSamplesKept)
{
    test::TempFolder folder;
    const std::string path = KeptSamplesPath(folder.Path(), kKey);
    const std::vector<std::int16_t> samples = Samples(100000);
    Keep(path, kKey, samples);
    EXPECT_EQ(ReadKeptSamples(path, kKey, kRate), samples);
    EXPECT_TRUE(SoundFileHasKey(path, SoundFormat::Flac, kKey));
}

// What a kept file may have come to: each is passed over, never read as samples.
struct DamagedCase {
    // Passed to CaseName to form the test's name.
    const char* name;
    std::function<void(const std::string& path)> damage;
};

// Keeps the fraction `share` of the file, rounded down: 0 empties it, 0.5 halves it.
void Truncate(const std::string& path, double share)
{
    fs::resize_file(path, static_cast<std::uintmax_t>(double(fs::file_size(path)) * share));
}

// XOR with 0x5A always changes the byte; the offset is `share` of the file's length, rounded down.
void FlipByteAt(const std::string& path, double share)
{
    std::string bytes = test::ReadBytes(path);
    bytes[static_cast<std::size_t>(double(bytes.size()) * share)] ^= 0x5A;
    test::WriteBytes(path, bytes);
}

class DamagedKeptFile : public ::testing::TestWithParam<DamagedCase> {};

// Each case starts from a good kept file and damages it; a damaged file must give nullopt, not an
// exception or wrong samples.
TEST_P(DamagedKeptFile, IsPassedOver)
{
    test::TempFolder folder;
    const std::string path = KeptSamplesPath(folder.Path(), kKey);
    Keep(path, kKey, Samples(100000));
    GetParam().damage(path);
    EXPECT_EQ(ReadKeptSamples(path, kKey, kRate), std::nullopt);
}

// The cases cover absence, the wrong kind of file system entry (folder, FIFO, symbolic link), cut
// or changed bytes, and metadata that disagrees (key, missing key, rate, format). Opening a FIFO
// for reading blocks until a writer appears, so the Fifo case finishes only if the reader never
// opens it. The link points at a valid kept file, so the kept path must itself be a regular file.
// LargerThanAnyDocument extends the file to 1 GiB.
const DamagedCase kDamagedCases[] = {
    {"Missing", [](const std::string& path) { fs::remove(path); }},
    {"Empty", [](const std::string& path) { Truncate(path, 0); }},
    {"CutInHalf", [](const std::string& path) { Truncate(path, 0.5); }},
    {"LastByteCut", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 1); }},
    {"ByteChangedInTheSound", [](const std::string& path) { FlipByteAt(path, 0.6); }},
    {"NotSound", [](const std::string& path) { test::WriteBytes(path, std::string(5000, 'x')); }},
    {"OtherKey", [](const std::string& path) { Keep(path, RenderKey().Add("другой").Hex(), Samples(100000)); }},
    {"NoKey", [](const std::string& path) { WriteSoundFile(path, SoundFormat::Flac, kRate, {}, 0, [](auto&) {}); }},
    {"OtherRate", [](const std::string& path) { Keep(path, kKey, Samples(100000), SoundFormat::Flac, 16000); }},
    {"OtherFormat", [](const std::string& path) { Keep(path, kKey, Samples(100000), SoundFormat::Wav); }},
    {"Folder", [](const std::string& path) { fs::remove(path), fs::create_directory(path); }},
    {"Fifo", [](const std::string& path) { fs::remove(path), mkfifo(path.c_str(), 0600); }},
    {"LinkToAKeptFile",
     [](const std::string& path) {
         fs::rename(path, path + ".real");
         fs::create_symlink(path + ".real", path);
     }},
    {"LargerThanAnyDocument", [](const std::string& path) { fs::resize_file(path, std::uintmax_t(1) << 30); }},
};

INSTANTIATE_TEST_SUITE_P(Damages, DamagedKeptFile, ::testing::ValuesIn(kDamagedCases),
                         sermora::test::CaseName());

// Splitting the same characters differently gives different keys, so part boundaries enter the
// hash; the same parts give the same key.
TEST(RenderKey, TellsApartPartsCutElsewhere)
{
    EXPECT_NE(RenderKey().Add("ab").Add("c").Hex(), RenderKey().Add("a").Add("bc").Hex());
    EXPECT_EQ(RenderKey().Add("ab").Add(3).Hex(), RenderKey().Add("ab").Add(3).Hex());
    EXPECT_EQ(kKey.size(), 64u);
}

// Kept files of the given sizes, named by their keys, each changed a minute after the one before.
std::vector<std::string> KeptFiles(const std::string& folder, const std::vector<std::uintmax_t>& sizes)
{
    std::vector<std::string> names;
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string key = RenderKey().Add(static_cast<std::int64_t>(i)).Hex();
        const std::string path = KeptSamplesPath(folder, key);
        test::WriteBytes(path, std::string(sizes[i], 'k'));
        fs::last_write_time(path, start + std::chrono::minutes(i));
        names.push_back(fs::path(path).filename());
    }
    return names;
}

// Sizes 300, 200, 100, 400 total exactly 1000. Oldest first, the order is names[2], names[0],
// names[1], names[3]. At bound 700, removing names[2] leaves 900 and removing names[0] leaves 600,
// which fits, so names[1] and names[3] remain. The two 5000-byte other files would break the bound
// of 1000 if counted.
TEST(TrimSampleCache, RemovesTheOldestFirstUntilTheRestFit)
{
    test::TempFolder folder;
    // Made in another order than their times: the oldest is the third made.
    std::vector<std::string> names = KeptFiles(folder.Path(), {300, 200, 100, 400});
    // Moved to two hours ago, older than all the others, which were set between one hour and 57
    // minutes ago.
    fs::last_write_time(folder / names[2], fs::file_time_type::clock::now() - std::chrono::hours(2));
    // Files that are not kept samples are neither counted nor removed.
    test::WriteBytes(folder / "eyo-kernel-2.5.5.tgz", std::string(5000, 'e'));
    // A .flac name that is not a kept-samples name is left alone, so kept files are not recognised
    // by extension alone.
    test::WriteBytes(folder / "notes.flac", std::string(5000, 'n'));

    TrimSampleCache(folder.Path(), 1000);
    EXPECT_EQ(folder.Names().size(), 6u) << "within the bound";
    TrimSampleCache(folder.Path(), 700);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{names[1], names[3], "eyo-kernel-2.5.5.tgz", "notes.flac"}));
    TrimSampleCache(folder.Path(), 0);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"eyo-kernel-2.5.5.tgz", "notes.flac"}));
}

// An absolute XDG_CACHE_HOME is used as given; a relative one is ignored in favour of HOME/.cache,
// as when it is unset. With neither set, the result is an empty string. Each ScopedEnv is scoped
// by its block or by the end of the test.
TEST(SampleCacheFolder, IsUnderTheCacheHome)
{
    const test::ScopedEnv home("HOME", "/home/reader");
    {
        const test::ScopedEnv cache("XDG_CACHE_HOME", "/somewhere/cache");
        EXPECT_EQ(SampleCacheFolder(), "/somewhere/cache/sermora/renders");
    }
    {
        const test::ScopedEnv cache("XDG_CACHE_HOME", "relative");
        EXPECT_EQ(SampleCacheFolder(), "/home/reader/.cache/sermora/renders");
    }
    const test::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(SampleCacheFolder(), "/home/reader/.cache/sermora/renders");
    const test::ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(SampleCacheFolder(), "");
}

} // namespace
} // namespace sermora
