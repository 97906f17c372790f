// How text files become lines and lines become bytes, and how reading and writing fail.

#include "FileFixtures.h"

#include "document/Errors.h"
#include "document/TextFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

namespace sermora {
namespace {

using test::LinesOf;
using test::ListOf;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so failure
// output shows the case name instead of a dump of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadingCutsLines : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingCutsLines, FromTheFileBytes)
{
    const TempFolder folder;
    WriteBytes(folder / "in.txt", GetParam().bytes);
    // The list starts with a stale line, so every case also checks that reading replaces what the
    // list held instead of adding to it.
    TStringList list = ListOf({"left over from before"});
    ReadTextLines(list, folder / "in.txt");
    EXPECT_EQ(LinesOf(list), GetParam().lines);
}

// Each of CR LF, LF and CR ends a line, and LF CR and CR CR LF count as two ends with an empty
// line between. A line end at the very end adds no empty line. A NUL byte ends the text and drops
// everything after it, while all other bytes pass through unchanged. The cases with NULs use the s
// suffix because it makes std::string literals that keep embedded NULs, where a plain char pointer
// would stop at the first one.
INSTANTIATE_TEST_SUITE_P(
    LineRules, ReadingCutsLines,
    testing::Values(
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"OneLetterWithoutLineEnd", "a", {"a"}},
        ReadCase{"TwoLinesEndingInCrLf", "a\r\nb\r\n", {"a", "b"}},
        ReadCase{"LoneLf", "a\nb\n", {"a", "b"}},
        ReadCase{"LoneCr", "a\rb\r", {"a", "b"}},
        ReadCase{"MixedLineEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        ReadCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
        ReadCase{"CrCrLfIsTwoLineEnds", "a\r\r\nb", {"a", "", "b"}},
        ReadCase{"OnlyCrLf", "\r\n", {""}},
        ReadCase{"TwoCrLf", "\r\n\r\n", {"", ""}},
        ReadCase{"LfThenCrAlone", "\n\r", {"", ""}},
        ReadCase{"EmptyLinesBetween", "a\n\n\nb", {"a", "", "", "b"}},
        ReadCase{"NulInMiddleEndsText", "ab\0cd\r\nef"s, {"ab"}},
        ReadCase{"NulAfterLineEnd", "a\r\n\0b\r\n"s, {"a"}},
        ReadCase{"NulAtStart", "\0abc\r\n"s, {}},
        ReadCase{"ByteOrderMarkStays", "\xEF\xBB\xBF" "a\r\nb", {"\xEF\xBB\xBF" "a", "b"}},
        ReadCase{"Utf16CutAtFirstNul", "\xFF\xFE" "a\0b\0\r\0\n\0"s, {"\xFF\xFE" "a"}},
        ReadCase{"TabsFormFeedsAnd1AStay", "a\tb\x0C\x1A  \r\nc", {"a\tb\x0C\x1A  ", "c"}},
        ReadCase{"Windows1251BytesStay", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\x97 \xC4\xE0.",
                 {"\xCF\xF0\xE8\xE2\xE5\xF2", "\x97 \xC4\xE0."}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    Lines lines;
    std::string bytes;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WritingEndsEveryLineWithCrLf : public testing::TestWithParam<WriteCase> {};

// Writing puts CR LF after every line, the last included, so n lines give n line ends and an empty
// list gives an empty file.
TEST_P(WritingEndsEveryLineWithCrLf, IntoTheFile)
{
    const TempFolder folder;
    WriteTextLines(ListOf(GetParam().lines), folder / "out.txt");
    EXPECT_EQ(ReadBytes(folder / "out.txt"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    LineRules, WritingEndsEveryLineWithCrLf,
    testing::Values(WriteCase{"NoLinesGiveEmptyFile", {}, ""},
                    WriteCase{"OneLetter", {"a"}, "a\r\n"},
                    WriteCase{"EmptyLines", {"", ""}, "\r\n\r\n"},
                    WriteCase{"BytesUnchanged", {"\xEF\xBB\xBFx\t\x1A", "\xC4\xE0 "},
                              "\xEF\xBB\xBFx\t\x1A\r\n\xC4\xE0 \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that uses CR LF throughout and ends with it (or is empty) comes back byte for byte.
class RoundTrip : public testing::TestWithParam<std::pair<const char*, std::string>> {};

// Only files like those the class comment describes survive exactly; for example "a\nb" would come
// back as "a\r\nb\r\n".
TEST_P(RoundTrip, KeepsEveryByte)
{
    const TempFolder folder;
    WriteBytes(folder / "in.txt", GetParam().second);
    TStringList list;
    ReadTextLines(list, folder / "in.txt");
    WriteTextLines(list, folder / "out.txt");
    EXPECT_EQ(ReadBytes(folder / "out.txt"), GetParam().second);
}

std::string LongText()
{
    // Lines of every length from 0 to 2999 bytes, using all bytes but CR, LF and NUL.
    std::string text;
    // Starting at 1 and wrapping from 0xFF back to 1 means NUL is never produced.
    unsigned char next = 1;
    for (int length = 0; length < 3000; ++length) {
        for (int i = 0; i < length; ++i) {
            text += static_cast<char>(next);
            next = next == 0xFF ? 1 : static_cast<unsigned char>(next + 1);
            // The LF test fires as soon as next reaches 0x0A and jumps it to 0x0E, so 0x0A through
            // 0x0D are all skipped and the CR test is never the one that fires. The result is
            // 4,498,500 content bytes (0 + 1 + ... + 2999) plus 6000 bytes of CR LF.
            if (next == '\r' || next == '\n')
                next = '\x0E';
        }
        text += "\r\n";
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    testing::Values(std::pair{"Empty", ""s}, std::pair{"OneEmptyLine", "\r\n"s},
                    std::pair{"TwoLines", "a\r\nb\r\n"s},
                    std::pair{"ByteOrderMark", "\xEF\xBB\xBF\xCF\xF0\xE8\r\n"s},
                    std::pair{"LongLinesOfAllBytes", LongText()}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(ReadTextLines, ReadsAPipeToItsEnd)
{
    // Longer than any single read of a pipe, so the buffer has to grow several times.
    std::string text;
    // That makes 468,890 bytes in all: 188,890 digits plus 7 bytes of "line ", CR and LF on each
    // of the 40000 lines.
    for (int i = 0; i < 40000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The writer needs its own thread, because writing that much from this thread would block once
    // the pipe is full, with nobody yet reading.
    std::thread writer([&] {
        (void)!write(ends[1], text.data(), text.size());
        // Closing the write end is what gives the reader end of file; without it ReadTextLines
        // would wait forever.
        close(ends[1]);
    });
    TStringList list;
    // The /dev/fd name lets the path-taking overload open the pipe's read end.
    ReadTextLines(list, "/dev/fd/" + std::to_string(ends[0]));
    writer.join();
    close(ends[0]);
    ASSERT_EQ(list.Count(), 40000);
    EXPECT_EQ(list.Get(0), "line 0");
    EXPECT_EQ(list.Get(39999), "line 39999");
}

// ---- Size limits -------------------------------------------------------------------------

// A file of `size` bytes read through its name or through a pipe, with a limit of `limit` bytes;
// whether all of it comes back or it is too large.
struct LimitCase {
    const char* name;
    std::size_t size;
    std::size_t limit;
    bool throughAPipe;
    bool tooLarge;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// Bytes that tell their own positions, so that a wrong piece of them shows.
std::string NumberedBytes(std::size_t size)
{
    // Writes "0\n1\n2\n..." and then cuts it to exactly size bytes; for example, a size of 5 gives
    // "0\n1\n2".
    std::string bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i) + "\n";
    bytes.resize(size);
    return bytes;
}

// Writes `bytes` into a pipe from a thread of its own for as long as the other end takes them.
class PipeWriter {
public:
    explicit PipeWriter(std::string bytes) : bytes_(std::move(bytes))
    {
        // Once the reader closes its end early, as in the too-large cases, writing would otherwise
        // raise SIGPIPE and kill the whole test process. Ignoring the signal makes write fail
        // instead, and the loop below stops. This setting is process-wide and stays in force after
        // the object is gone.
        std::signal(SIGPIPE, SIG_IGN);
        if (pipe(ends_) != 0)
            throw std::runtime_error("pipe failed");
        thread_ = std::thread([this] {
            // Loops because a pipe write may take only part of the bytes; done counts how many
            // have gone through.
            for (std::size_t done = 0; done < bytes_.size();) {
                const ssize_t written = write(ends_[1], bytes_.data() + done, bytes_.size() - done);
                if (written <= 0)
                    break;
                done += static_cast<std::size_t>(written);
            }
            close(ends_[1]);
        });
    }
    ~PipeWriter()
    {
        // The read end is closed before the join: a writer blocked on a full pipe then gets an
        // error and quits. Joining first could hang forever.
        close(ends_[0]);
        thread_.join();
    }

    // The descriptor is lent, not given away, since the destructor still closes ends_[0].
    FileRef ReadEnd() const { return FileRef("pipe", ends_[0]); }

private:
    std::string bytes_;
    // As filled by pipe(): ends_[0] is the read end and ends_[1] the write end.
    int ends_[2];
    std::thread thread_;
};

class ReadingWithALimit : public testing::TestWithParam<LimitCase> {};

TEST_P(ReadingWithALimit, GivesTheWholeFileOrRaises)
{
    const LimitCase& c = GetParam();
    const std::string bytes = NumberedBytes(c.size);
    const TempFolder folder;
    // The file is written even for pipe cases, but it is read only when throughAPipe is false.
    WriteBytes(folder / "in.txt", bytes);
    // optional lets the pipe and its thread exist only for the pipe cases, and it destroys them at
    // the end of the test.
    std::optional<PipeWriter> pipe;
    if (c.throughAPipe)
        pipe.emplace(bytes);
    const FileRef file = c.throughAPipe ? pipe->ReadEnd() : FileRef(folder / "in.txt");
    std::string head;
    // The callback receives the file's first bytes and returns the limit; it also records what it
    // was given so that the last check can inspect it.
    const SizeLimit limitOf = [&](std::string_view given) -> std::optional<std::size_t> {
        head = given;
        return c.limit;
    };
    if (c.tooLarge) {
        EXPECT_THROW(ReadFileContent(file, limitOf), EFileTooLarge);
    } else {
        const FileContent content = ReadFileContent(file, limitOf);
        EXPECT_EQ(std::string_view(content.data.get(), content.size), bytes);
    }
    // substr clamps, so for a file shorter than kFileHeadBytes the whole file is expected. The
    // check runs in the throwing cases too, which shows the limit is asked for before the failure.
    EXPECT_EQ(head, bytes.substr(0, kFileHeadBytes)) << "the limit is told from the file's first bytes";
}

// Each size is the limit or one byte over it. For example, "FileOneByteBeyond" reads 1001 bytes
// against a limit of 1000 and must raise EFileTooLarge.
INSTANTIATE_TEST_SUITE_P(
    Limits, ReadingWithALimit,
    testing::Values(LimitCase{"FileAtTheLimit", 1000, 1000, false, false},
                    LimitCase{"FileOneByteBeyond", 1001, 1000, false, true},
                    LimitCase{"FileBeyondItsHead", 300'000, 200'000, false, true},
                    LimitCase{"PipeAtTheLimit", 1000, 1000, true, false},
                    LimitCase{"PipeOneByteBeyond", 1001, 1000, true, true},
                    // Past the head, the buffer grows up to the limit and no further.
                    LimitCase{"LongPipeAtTheLimit", 200'000, 200'000, true, false},
                    LimitCase{"LongPipeOneByteBeyond", 200'001, 200'000, true, true},
                    LimitCase{"PipeAtALimitOfItsBuffer", 131'072, 131'072, true, false},
                    LimitCase{"PipeFarBeyond", 1'000'000, 200'000, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingWithALimit, OfNothingReadsTheWholeFile)
{
    const std::string bytes = NumberedBytes(300'000);
    const PipeWriter pipe(bytes);
    // Returning std::nullopt means no limit, so all 300,000 bytes from the pipe must come back.
    const FileContent content = ReadFileContent(pipe.ReadEnd(), [](std::string_view) { return std::nullopt; });
    EXPECT_EQ(std::string_view(content.data.get(), content.size), bytes);
}

// A descriptor given open, as standard input is, is read from where it stands to its end.
TEST(ReadTextLines, ReadsAnOpenDescriptorFromWhereItStands)
{
    const TempFolder folder;
    WriteBytes(folder / "in.txt", "skipped\na\nb\n");
    const int fd = open((folder / "in.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Offset 8 lies just past "skipped\n" (7 letters and LF). Only "a" and "b" are expected, so
    // reading must start at the current offset and not rewind.
    ASSERT_EQ(lseek(fd, 8, SEEK_SET), 8);
    TStringList list;
    ReadTextLines(list, FileRef("/dev/stdin", fd));
    // The test opened fd, so the test closes it; ReadTextLines is expected to leave it open.
    close(fd);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "b"}));
}

TEST(ReadTextLines, FileCanBeSavedUnderItsNameRightAfter)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "a\nb\n");
    TStringList list;
    ReadTextLines(list, folder / "book.txt");
    // Writing must succeed right after reading, so whatever reading holds on the file is let go by
    // the time ReadTextLines returns. The LF endings come back as CR LF.
    WriteTextLines(list, folder / "book.txt");
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "a\r\nb\r\n");
}

// Failures: the message names the file by its full path, and the list keeps its lines.

struct FailureCase {
    const char* name;
    // Prepares the folder and returns the name to read or write, relative to the folder.
    std::function<std::string(const TempFolder&)> prepare;
    // The system's text for the error, which follows "Cannot open file" or "Cannot create file",
    // the quoted full path and ". ".
    std::string systemText;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Fails the test if action returns normally, and compares what() exactly. An exception not derived
// from Exception escapes and is reported by gtest as an error.
void ExpectMessage(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const Exception& error) {
        EXPECT_EQ(error.what(), message);
    }
}

class ReadFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailure, RaisesOpenErrorAndKeepsTheList)
{
    const TempFolder folder;
    const std::string name = GetParam().prepare(folder);
    // A list that already holds lines shows that a failed read leaves it untouched.
    TStringList list = ListOf({"kept"});
    try {
        ReadTextLines(list, folder / name);
        ADD_FAILURE() << "no failure";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.what(), "Cannot open file \"" + (folder / name) + "\". "
                                    + GetParam().systemText);
    }
    EXPECT_EQ(LinesOf(list), Lines{"kept"});
}

// Covers a missing file, a folder opened as a file, a missing parent folder, and a regular file
// used as a parent, which gives "Not a directory".
INSTANTIATE_TEST_SUITE_P(
    Files, ReadFailure,
    testing::Values(
        FailureCase{"MissingFile", [](const TempFolder&) { return "missing.txt"s; },
                    "No such file or directory"},
        FailureCase{"Folder",
                    [](const TempFolder& folder) {
                        std::filesystem::create_directory(folder / "sub");
                        return "sub"s;
                    },
                    "Is a directory"},
        FailureCase{"InMissingFolder", [](const TempFolder&) { return "none/a.txt"s; },
                    "No such file or directory"},
        FailureCase{"UnderAFile",
                    [](const TempFolder& folder) {
                        WriteBytes(folder / "file", "x");
                        return "file/a.txt"s;
                    },
                    "Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, RaisesCreateErrorAndLeavesNothing)
{
    const TempFolder folder;
    const std::string name = GetParam().prepare(folder);
    // Taken after prepare, so the comparison shows that a failed write leaves no new or partial
    // file behind.
    const auto before = folder.Names();
    ExpectMessage([&] { WriteTextLines(ListOf({"new"}), folder / name); },
                  "Cannot create file \"" + (folder / name) + "\". " + GetParam().systemText);
    EXPECT_EQ(folder.Names(), before);
}

// A trailing slash asks for a folder. Three hundred characters is over the 255-byte name limit of
// common Linux file systems. The symlinks a and b point at each other, so following them fails.
INSTANTIATE_TEST_SUITE_P(
    Files, WriteFailure,
    testing::Values(
        FailureCase{"Folder",
                    [](const TempFolder& folder) {
                        std::filesystem::create_directory(folder / "sub");
                        return "sub"s;
                    },
                    "Is a directory"},
        FailureCase{"InMissingFolder", [](const TempFolder&) { return "none/a.txt"s; },
                    "No such file or directory"},
        FailureCase{"NameEndingInSlash", [](const TempFolder&) { return "new/"s; },
                    "Is a directory"},
        FailureCase{"NameTooLong", [](const TempFolder&) { return std::string(300, 'n'); },
                    "File name too long"},
        FailureCase{"LinkLoop",
                    [](const TempFolder& folder) {
                        std::filesystem::create_symlink("b", folder / "a");
                        std::filesystem::create_symlink("a", folder / "b");
                        return "a"s;
                    },
                    "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

// A relative name is shown made absolute against the working folder, as given otherwise.
TEST(FileMessages, ShowRelativeNamesAgainstTheWorkingFolder)
{
    const TempFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    TStringList list;
    ExpectMessage([&] { ReadTextLines(list, "missing.txt"); },
                  "Cannot open file \"" + (folder / "missing.txt")
                      + "\". No such file or directory");
    ExpectMessage([&] { WriteTextLines(list, "none/out.txt"); },
                  "Cannot create file \"" + (folder / "none/out.txt")
                      + "\". No such file or directory");
    std::filesystem::current_path(previous);
}

// Some sysfs attributes fail every read with EIO: a file that opens but cannot be read.
std::string FileThatFailsToRead()
{
    // Tries each path in turn and returns the first one that opens but whose 1-byte read fails
    // with EIO. The errno check runs only after read returns a negative value.
    for (const char* path : {"/sys/devices/software/power/autosuspend_delay_ms",
                             "/sys/devices/system/clockevents/broadcast/power/autosuspend_delay_ms",
                             "/sys/devices/pnp0/power/autosuspend_delay_ms"}) {
        const int fd = open(path, O_RDONLY);
        if (fd < 0)
            continue;
        char byte;
        const bool fails = read(fd, &byte, 1) < 0 && errno == EIO;
        close(fd);
        if (fails)
            return path;
    }
    // An empty result means no such file exists on this machine, and the test is skipped.
    return {};
}

TEST(ReadTextLines, FailingReadIsAnErrorNotAShortFile)
{
    const std::string path = FileThatFailsToRead();
    if (path.empty())
        GTEST_SKIP() << "no file here fails its reads with EIO";
    TStringList list = ListOf({"kept"});
    // Unlike the open failures, this message carries no path, and the list still keeps its old
    // line.
    ExpectMessage([&] { ReadTextLines(list, path); }, "Stream read error");
    EXPECT_EQ(LinesOf(list), Lines{"kept"});
}

// Locks of other programs: a conflicting one is a failure at once, never a wait (a wait would
// end in the test's time-out).

TEST(FileLocks, WriterLockMakesReadingFail)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "a\r\n");
    // An exclusive flock held by test::LockHolder for the rest of the test, which conflicts with
    // reading.
    const test::LockHolder writer(folder / "book.txt", LOCK_EX);
    TStringList list = ListOf({"kept"});
    ExpectMessage([&] { ReadTextLines(list, folder / "book.txt"); },
                  "Cannot open file \"" + (folder / "book.txt")
                      + "\". Resource temporarily unavailable");
    EXPECT_EQ(LinesOf(list), Lines{"kept"});
}

TEST(FileLocks, OtherReadersMayReadAlongside)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "a\r\n");
    // A shared flock does not conflict with reading, so the read goes through.
    const test::LockHolder reader(folder / "book.txt", LOCK_SH);
    TStringList list;
    ReadTextLines(list, folder / "book.txt");
    EXPECT_EQ(LinesOf(list), Lines{"a"});
}

struct LockCase {
    const char* name;
    int lock; // the other program's
    // Builds the expected message from the full path of the file being saved.
    std::function<std::string(const std::string& path)> message;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class SavingALockedFile : public testing::TestWithParam<LockCase> {};

// A reader's shared lock and another save's exclusive one are told apart.
TEST_P(SavingALockedFile, FailsAndKeepsItsContent)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "old\r\n");
    const test::LockHolder other(folder / "book.txt", GetParam().lock);
    ExpectMessage([&] { WriteTextLines(ListOf({"new"}), folder / "book.txt"); },
                  GetParam().message(folder / "book.txt"));
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "old\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"book.txt"});
}

// A shared lock gives the ordinary create error with the system's text. An exclusive lock gives
// its own message saying another save is running.
INSTANTIATE_TEST_SUITE_P(Locks, SavingALockedFile,
                         testing::Values(LockCase{"HeldByReader", LOCK_SH,
                                                  [](const std::string& path) {
                                                      return "Cannot create file \"" + path
                                                             + "\". Resource temporarily unavailable";
                                                  }},
                                         LockCase{"HeldByAnotherSave", LOCK_EX,
                                                  [](const std::string& path) {
                                                      return "Another save of \"" + path + "\" is running";
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sermora
