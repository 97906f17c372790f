// Bad input, each kind given the ways a user gives it: to sermora-cli as a real process, and to
// the main window with scripted dialogs and error box. Every row says how the run must end, with
// the message the user reads or with the bytes saved; and whatever happens, nothing is lost: each
// file of the row's folder keeps its content and no file appears but the one saved. How the core
// itself reads, saves and fails is tested with the text files.

#include "BookFixtures.h"
#include "FileFixtures.h"
#include "ScopedEnv.h"
#include "ScriptedSsipService.h"

#include "audio/WorkerCount.h"
#include "dialogue/VoiceTags.h"
#include "document/CodePage.h"
#include "document/ErrorMessage.h"
#include "document/Errors.h"
#include "document/SaveCopy.h"
#include "document/SaveSteps.h"
#include "document/TextEncoder.h"
#include "document/TextFile.h"

#ifdef SERMORA_TEST_WINDOW
#include "MUnit.h"
#include "ScriptedGui.h"
#include "app/Sermora.h"
#include "voices/TSpVoice.h"

#include <QApplication>
#include <QComboBox>
#include <QStandardPaths>
#endif

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sermora {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Lines = std::vector<std::string>;

// The copies kept while files are written in place go to a cache of this program's own, which
// each row leaves empty.
const test::PrivateCache kCache;

enum class Way { Cli, Window };

std::string WayName(Way way)
{
    switch (way) {
    case Way::Cli:
        return "Cli";
    case Way::Window:
        return "Window";
    }
    return {};
}

// Whether this build has the main window to give the input to.
#ifdef SERMORA_TEST_WINDOW
constexpr bool kHasWindow = true;
#else
constexpr bool kHasWindow = false;
#endif

// What a row sets up: the file to open, the file to save to, the voices (UTF-8, as a user types
// them), and what the run is up against.
struct Scenario {
    std::string input;
    std::string output;
    std::string author = "Author";
    std::string speech = "Speech";
    bool unprivileged = false;          // run as a user who is not root
    rlim_t fileSizeLimit = RLIM_INFINITY;
    std::string cacheHome{};            // XDG_CACHE_HOME when not the test's own
    std::shared_ptr<void> holder{};     // lives while the row runs, such as another program's lock
    // The speech service at this SPEECHD_ADDRESS gives the voices: sermora-cli is given no voice
    // names, and the window lists the service's voices.
    std::string speechAddress{};
    std::vector<std::string> cliOptions{}; // given to sermora-cli before the files
};

// How a run ends: with `message`, the text the user reads, or, when that is empty, with `saved`
// in the output file and what sermora-cli warns of on the way; or, with `savedNames`, with a
// folder of files of those names under the output's. sermora-cli exits with `cliStatus`, or
// when that is -1 with 1 for a message and 0 otherwise.
struct Outcome {
    std::string message;
    std::string saved;
    std::string cliWarning;
    std::set<std::string> savedNames{};
    int cliStatus = -1;
};

struct BadInput {
    const char* name;
    std::function<Scenario(const TempFolder&)> prepare;
    std::function<Outcome(const TempFolder&)> outcome;
    std::vector<Way> ways{Way::Cli, Way::Window};
};

// How a failing row names itself.
void PrintTo(const BadInput& row, std::ostream* os) { *os << row.name; }
void PrintTo(Way way, std::ostream* os) { *os << WayName(way); }

// ---- The ways in --------------------------------------------------------------------------

// Starts sermora-cli in `folder` as the row's scenario says, with its standard output and error
// going to files in `streams`.
pid_t StartCli(const TempFolder& folder, const Scenario& scenario, const TempFolder& streams)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (chdir(folder.Path().c_str()) != 0 || !std::freopen("/dev/null", "rb", stdin)
        || !std::freopen((streams / "out").c_str(), "wb", stdout)
        || !std::freopen((streams / "err").c_str(), "wb", stderr))
        _exit(127);
    const rlimit limit{scenario.fileSizeLimit, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(127);
    if (!scenario.cacheHome.empty())
        setenv("XDG_CACHE_HOME", scenario.cacheHome.c_str(), 1);
    if (scenario.unprivileged
        && (setgroups(0, nullptr) != 0 || setgid(test::kUnprivilegedGroup) != 0
            || setuid(test::kUnprivilegedUser) != 0))
        _exit(127);
    std::vector<std::string> args{SERMORA_CLI, "-o", scenario.output, scenario.input};
    args.insert(args.begin() + 1, scenario.cliOptions.begin(), scenario.cliOptions.end());
    if (scenario.speechAddress.empty())
        args.insert(args.begin() + 1, {"--author", scenario.author, "--speech", scenario.speech});
    else
        setenv("SPEECHD_ADDRESS", scenario.speechAddress.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(SERMORA_CLI, argv.data());
    _exit(127);
}

// Runs sermora-cli to its end; its exit status and standard error.
std::pair<int, std::string> RunCli(const TempFolder& folder, const Scenario& scenario)
{
    const TempFolder streams;
    int status = 0;
    waitpid(StartCli(folder, scenario, streams), &status, 0);
    EXPECT_EQ(ReadBytes(streams / "out"), "") << "the lines go to the output file";
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            ReadBytes(streams / "err")};
}

// Makes this thread's file accesses those of the unprivileged user while it lives: the checks of
// file permissions are what matters, and root passes them all.
class FileAccessAsUser {
public:
    explicit FileAccessAsUser(bool unprivileged) : active_(unprivileged)
    {
        if (active_) {
            setfsgid(test::kUnprivilegedGroup);
            setfsuid(test::kUnprivilegedUser);
        }
    }
    ~FileAccessAsUser()
    {
        if (active_) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    FileAccessAsUser(const FileAccessAsUser&) = delete;
    FileAccessAsUser& operator=(const FileAccessAsUser&) = delete;

private:
    bool active_;
};

#ifdef SERMORA_TEST_WINDOW
// The Qt application the windows need, made for the first row that opens one.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bad_input_test";
    static char* argv[] = {name, nullptr};
    static const QApplication application(argc, argv);
    // The window remembers its choices: never in the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("sermora-bad-input-test"));
}

// Opens, processes and saves in the main window as a user does: the start-up open dialog takes
// the input, the speech engine's two voices are the row's author and speech voice, the first
// selected in the author list and the second in the speech list, and the save dialog takes the
// output. A row's speech service is reached through the program's own connection. A failure ends
// the steps at the box; the text of the box, if one came up.
std::string RunWindow(const Scenario& scenario)
{
    EnsureApplication();
    sermora::testing::ScriptedSpeechVoice scriptedSpeech({scenario.author, scenario.speech});
    const test::ScopedEnv address("SPEECHD_ADDRESS", scenario.speechAddress);
    TSpVoice serviceSpeech;
    ISpeechVoice& speech = scenario.speechAddress.empty() ? static_cast<ISpeechVoice&>(scriptedSpeech)
                                                          : serviceSpeech;
    sermora::testing::ScriptedFileDialogs dialogs;
    dialogs.answers = {QString::fromStdString(scenario.input), QString::fromStdString(scenario.output)};
    sermora::testing::RecordingErrorBox errorBox;
    sermora::testing::ScriptedSaveQuestion question;
    Sermora program(speech, dialogs, errorBox, question);

    const std::string cache = std::getenv("XDG_CACHE_HOME");
    if (!scenario.cacheHome.empty())
        setenv("XDG_CACHE_HOME", scenario.cacheHome.c_str(), 1);
    const FileAccessAsUser access(scenario.unprivileged);
    std::optional<test::FileSizeLimit> limit;
    if (scenario.fileSizeLimit != RLIM_INFINITY)
        limit.emplace(scenario.fileSizeLimit);
    program.CreateWindows();
    if (errorBox.texts.isEmpty()) {
        program.MForm->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(1);
        program.MForm->BTnameClick();
    }
    if (errorBox.texts.isEmpty())
        program.MForm->Button2Click();
    EXPECT_LE(errorBox.texts.size(), 1) << "one failure, one box";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    return errorBox.texts.isEmpty() ? std::string() : errorBox.texts.front().toStdString();
}
#endif

// ---- What must not be lost ----------------------------------------------------------------

// Files larger than this are told by their size and time of change, not read: some rows give
// a book of gigabytes, most of them a hole.
constexpr std::uintmax_t kLargestFileRead = 64 * 1024 * 1024;

// What stands for a file in a snapshot: its bytes, or for a large one its size and time.
std::string FileContentOf(const fs::directory_entry& entry)
{
    if (entry.is_directory())
        return "<folder>";
    if (!entry.is_regular_file())
        return "<not a regular file>"; // a pipe is not to be read
    if (entry.file_size() <= kLargestFileRead)
        return ReadBytes(entry.path());
    return "<" + std::to_string(entry.file_size()) + " bytes changed at "
           + std::to_string(entry.last_write_time().time_since_epoch().count()) + ">";
}

// Every file and folder under `root`, with the bytes of each file.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries[fs::relative(entry.path(), root).string()] = FileContentOf(entry);
    return entries;
}

// The names whose content differs between two snapshots, or "" when none does. Only the names:
// the bytes of a long line would flood the report.
std::string Differences(const std::map<std::string, std::string>& found,
                        const std::map<std::string, std::string>& expected)
{
    std::string differences;
    for (const auto& [name, bytes] : found) {
        const auto other = expected.find(name);
        if (other == expected.end())
            differences += name + " appeared; ";
        else if (other->second != bytes)
            differences += name + " holds " + std::to_string(bytes.size()) + " bytes not "
                           + std::to_string(other->second.size()) + " expected; ";
    }
    for (const auto& [name, bytes] : expected)
        if (found.count(name) == 0)
            differences += name + " is gone; ";
    return differences;
}

// ---- The rows -----------------------------------------------------------------------------

// The worked example: three lines whose dialogue dash is the em dash.
const std::string kNovel = Utf8ToProgramCodePage(
    "— Привет, — сказал он. — Как дела?\r\n— Хорошо.\r\nОн улыбнулся.\r\n");

// The worked example processed with the given voice names (UTF-8).
std::string TaggedNovel(const std::string& author, const std::string& speech)
{
    const std::string a = VoiceTag(Utf8ToProgramCodePage(author));
    const std::string s = VoiceTag(Utf8ToProgramCodePage(speech));
    const auto line = [](const std::string& utf8) { return Utf8ToProgramCodePage(utf8); };
    return s + line("— Привет, ") + a + line("— сказал он. ") + s + line("— Как дела?") + a
           + "\r\n" + s + line("— Хорошо.") + a + "\r\n" + line("Он улыбнулся.") + "\r\n";
}

// The bytes saved for `lines`, which the line rules give for a row's file, once processed with
// the voices Author and Speech.
std::string ProcessedBytes(const Lines& lines)
{
    TStringList list = test::ListOf(lines);
    ProcessDialogues(list, "Author", "Speech", {});
    std::string bytes;
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        bytes.append(list[i]).append("\r\n");
    return bytes;
}

// ProcessedBytes of UTF-8 lines, written in a Unicode `encoding` after its byte-order mark.
std::string ProcessedIn(TextEncoding encoding, const Lines& utf8Lines)
{
    Lines lines;
    for (const std::string& line : utf8Lines)
        lines.push_back(Utf8ToProgramCodePage(line));
    TextEncoder encoder(encoding);
    std::string bytes(ByteOrderMark(encoding));
    encoder.AppendUtf8(ProgramCodePageToUtf8(ProcessedBytes(lines)), bytes, "in the result");
    return bytes;
}

std::string CannotOpen(const std::string& path, const std::string& reason)
{
    return "Cannot open file \"" + path + "\". " + reason + ".";
}

std::string CannotCreate(const std::string& path, const std::string& reason)
{
    return "Cannot create file \"" + path + "\". " + reason + ".";
}

// A book in the folder, and an earlier result under the name the row saves to.
Scenario BookAndOldResult(const TempFolder& folder, const std::string& book = kNovel)
{
    WriteBytes(folder / "book.txt", book);
    WriteBytes(folder / "out.txt", "old result\r\n");
    return {.input = folder / "book.txt", .output = folder / "out.txt"};
}

// "— Да" in UTF-16LE after its byte-order mark.
Scenario Utf16Book(const TempFolder& folder)
{
    return BookAndOldResult(folder, "\xFF\xFE\x14\x20\x20\x00\x14\x04\x30\x04\r\x00\n\x00"s);
}

// Two lines of UTF-8 after its byte-order mark.
Scenario Utf8BookWithMark(const TempFolder& folder)
{
    return BookAndOldResult(folder, "\xEF\xBB\xBF— Привет, — сказал он.\r\nОн ушёл.\r\n");
}

// A book and an earlier result, with the voices left to a speech service that answers as `answer`.
Scenario VoicesFromService(const TempFolder& folder, test::SsipAnswer answer)
{
    Scenario scenario = BookAndOldResult(folder);
    const auto service = std::make_shared<test::ScriptedSsipService>(std::move(answer));
    scenario.speechAddress = service->Address();
    scenario.holder = service;
    return scenario;
}

// A folder of the unprivileged user's own, holding an earlier result of theirs.
std::string OwnFolderWithOldResult(const TempFolder& folder, mode_t resultMode)
{
    fs::create_directory(folder / "own");
    chown((folder / "own").c_str(), test::kUnprivilegedUser, test::kUnprivilegedGroup);
    const std::string result = folder / "own/out.txt";
    WriteBytes(result, "old result\r\n");
    chown(result.c_str(), test::kUnprivilegedUser, test::kUnprivilegedGroup);
    chmod(result.c_str(), resultMode);
    return result;
}

// A book of about 600 KB, whose result does not fit on a small disk.
std::string LargeBook()
{
    std::string book;
    while (book.size() < 600'000)
        book += kNovel;
    return book;
}

// An earlier result in `folder`, owned by root, with `mode`.
std::string OldResultIn(const std::string& folder, mode_t mode)
{
    const std::string result = folder + "/out.txt";
    WriteBytes(result, "old result\r\n");
    chmod(result.c_str(), mode);
    return result;
}

// One line of 10 MB of narration with a dash after each of its commas; the bytes read and those
// saved.
struct LongLineBytes {
    std::string read;
    std::string saved;
};

LongLineBytes MakeLongLine()
{
    constexpr std::size_t kLength = 10'000'000;
    const std::string opening = Utf8ToProgramCodePage("— Да");
    const std::string clause = Utf8ToProgramCodePage(", — и долго молчал у окна");
    const std::string author = VoiceTag("Author");
    const std::string speech = VoiceTag("Speech");
    std::string read = opening;
    std::string saved = speech + opening;
    for (int i = 0; read.size() < kLength; ++i) {
        read += clause;
        // Each dash follows a comma after a word, so each is a marker: author and speech in turn.
        saved.append(", ").append(i % 2 == 0 ? author : speech).append(clause, 2);
    }
    return {read + "\r\n", saved + author + "\r\n"};
}

const LongLineBytes& LongLine()
{
    static const LongLineBytes bytes = MakeLongLine();
    return bytes;
}

// A hostile or broken book in the folder, and an earlier result under the name the row saves to.
Scenario BadBook(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    WriteBytes(folder / name, bytes);
    WriteBytes(folder / "out.txt", "old result\r\n");
    return {.input = folder / name, .output = folder / "out.txt"};
}

std::string CannotRead(const std::string& path, const std::string& reason)
{
    return "Cannot read book \"" + path + "\": " + reason + ".";
}

// A FictionBook of 1 GB of zeros, zipped into about 1 MB: made once, it takes a few seconds.
const std::string& ZipBomb()
{
    static const std::string bytes = test::ZipBuilder().AddZeros("book.fb2", std::uint64_t{1} << 30).Bytes();
    return bytes;
}

Outcome Failure(std::string message)
{
    return {std::move(message), {}, {}};
}

Outcome Saved(std::string bytes, std::string cliWarning = {})
{
    return {{}, std::move(bytes), std::move(cliWarning)};
}

// The usage error sermora-cli gives for a wrong command line, with exit status 2.
Outcome UsageFailure(const std::string& message)
{
    Outcome outcome = Failure(message + "\nTry 'sermora-cli --help' for more information.");
    outcome.cliStatus = 2;
    return outcome;
}

// The start of a FictionBook whose paragraph never ends.
const std::string kEndlessBookHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><body><p>";

// A named pipe that gives a FictionBook of `size` bytes to whoever opens it first, from a thread
// of its own; the reader may stop at any point.
class BookThroughAPipe {
public:
    BookThroughAPipe(std::string path, std::size_t size) : path_(std::move(path))
    {
        std::signal(SIGPIPE, SIG_IGN);
        if (mkfifo(path_.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo failed");
        writer_ = std::thread([this, size] {
            const int fd = open(path_.c_str(), O_WRONLY);
            if (fd < 0)
                return;
            const std::string block = kEndlessBookHead + std::string(1 << 20, 'a');
            for (std::size_t done = 0; done < size && !stop_;) {
                const ssize_t written = write(fd, block.data(), std::min(block.size(), size - done));
                if (written <= 0)
                    break;
                done += static_cast<std::size_t>(written);
            }
            close(fd);
        });
    }
    ~BookThroughAPipe()
    {
        // A reader that never came is stood in for, so that the writer's open returns.
        stop_ = true;
        const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0)
            close(fd);
    }
    BookThroughAPipe(const BookThroughAPipe&) = delete;
    BookThroughAPipe& operator=(const BookThroughAPipe&) = delete;

private:
    std::string path_;
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};

// The processors this program may run on.
int UsableProcessors()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// A text in `folder` to speak into a sound file with espeak-ng's voices, and an earlier result.
Scenario SoundOfBook(const TempFolder& folder, const std::vector<std::string>& cliOptions)
{
    Scenario scenario = BookAndOldResult(folder);
    scenario.output = folder / "out.wav";
    WriteBytes(scenario.output, "old sound");
    scenario.author = "ru";
    scenario.speech = "ru+f5";
    scenario.cliOptions = cliOptions;
    return scenario;
}

// 1001 chapters, the second with bidirectional controls in its heading, in UTF-8.
std::string ThousandAndOneChapters()
{
    std::string text;
    for (int i = 1; i <= 1001; ++i)
        text += (i == 2 ? "Глава 2\u202E. \u2066Вторая\u2069" : "Глава " + std::to_string(i)) + "\r\nДа.\r\n";
    return text;
}

std::string AllBytesButNul()
{
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

std::string Range(int first, int last)
{
    std::string bytes;
    for (int c = first; c <= last; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

const std::vector<BadInput> kBadInputs{
    // The file to open.
    {"MissingFile",
     [](const TempFolder& folder) {
         return Scenario{.input = folder / "missing.txt", .output = folder / "out.txt"};
     },
     [](const TempFolder& folder) {
         return Failure(CannotOpen(folder / "missing.txt", "No such file or directory"));
     }},
    {"InputIsAFolder",
     [](const TempFolder& folder) {
         fs::create_directory(folder / "chapters");
         WriteBytes(folder / "out.txt", "old result\r\n");
         return Scenario{.input = folder / "chapters", .output = folder / "out.txt"};
     },
     [](const TempFolder& folder) {
         return Failure(CannotOpen(folder / "chapters", "Is a directory"));
     }},
    {"InputWithoutReadPermission",
     [](const TempFolder& folder) {
         WriteBytes(folder / "secret.txt", kNovel);
         chmod((folder / "secret.txt").c_str(), 0600);
         return Scenario{.input = folder / "secret.txt",
                      .output = OwnFolderWithOldResult(folder, 0644),
                      .unprivileged = true};
     },
     [](const TempFolder& folder) {
         return Failure(CannotOpen(folder / "secret.txt", "Permission denied"));
     }},
    // Another program saving the file holds it locked; reading fails at once, without a wait.
    {"InputLockedByAWriter",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.holder = std::make_shared<test::LockHolder>(scenario.input, LOCK_EX);
         return scenario;
     },
     [](const TempFolder& folder) {
         return Failure(CannotOpen(folder / "book.txt", "Resource temporarily unavailable"));
     }},

    // The file to save to.
    {"OutputInMissingFolder",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.output = folder / "results/out.txt";
         return scenario;
     },
     [](const TempFolder& folder) {
         return Failure(CannotCreate(folder / "results/out.txt", "No such file or directory"));
     }},
    {"OutputIsAFolder",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         fs::create_directory(folder / "results");
         scenario.output = folder / "results";
         return scenario;
     },
     [](const TempFolder& folder) {
         return Failure(CannotCreate(folder / "results", "Is a directory"));
     }},
    {"ReadOnlyOutput",
     [](const TempFolder& folder) {
         WriteBytes(folder / "book.txt", kNovel);
         return Scenario{.input = folder / "book.txt",
                      .output = OwnFolderWithOldResult(folder, 0444),
                      .unprivileged = true};
     },
     [](const TempFolder& folder) {
         return Failure(CannotCreate(folder / "own/out.txt", "Permission denied"));
     }},
    {"FullDevice",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.output = "/dev/full";
         return scenario;
     },
     [](const TempFolder&) { return Failure("Stream write error."); }},
    // A file size limit stops the write part-way, as a full disk does.
    {"FileSizeLimitReached",
     [](const TempFolder& folder) {
         std::string book;
         for (int i = 0; i < 1000; ++i)
             book += kNovel;
         Scenario scenario = BookAndOldResult(folder, book);
         scenario.fileSizeLimit = 16 * 1024;
         return scenario;
     },
     [](const TempFolder&) { return Failure("Stream write error."); }},

    // A file written in place, because it has another name or its folder refuses new files to
    // the user: room for all of the new content is made before the old is overwritten, and the
    // old is copied first, so that a failure leaves the file as it was.
    {"FullDiskUnderHardLinkedOutput",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder, LargeBook());
         scenario.holder = std::make_shared<test::TmpfsMount>(folder / "disk", "size=420k");
         scenario.output = OldResultIn(folder / "disk", 0644);
         fs::create_hard_link(scenario.output, folder / "disk/link.txt");
         return scenario;
     },
     [](const TempFolder&) { return Failure("Stream write error."); }},
    {"FullDiskUnderOutputInClosedFolder",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder, LargeBook());
         scenario.holder = std::make_shared<test::TmpfsMount>(folder / "disk", "size=420k,mode=0755");
         scenario.output = OldResultIn(folder / "disk", 0666);
         scenario.unprivileged = true;
         return scenario;
     },
     [](const TempFolder&) { return Failure("Stream write error."); }},
    {"FileSizeLimitOnHardLinkedOutput",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder, LargeBook());
         fs::create_hard_link(scenario.output, folder / "link.txt");
         scenario.fileSizeLimit = 16 * 1024;
         return scenario;
     },
     [](const TempFolder&) { return Failure("Stream write error."); }},
    {"NoPlaceForTheCopyOfAHardLinkedOutput",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         fs::create_hard_link(scenario.output, folder / "link.txt");
         WriteBytes(folder / "cache", "a file where the cache folder would be");
         scenario.cacheHome = folder / "cache";
         return scenario;
     },
     [](const TempFolder& folder) {
         return Failure("Cannot keep a copy of \"" + folder / "out.txt" + "\" in \""
                        + folder / "cache/sermora"
                        + "\" while it is written in place. Not a directory.");
     }},
    {"HardLinkedOutput",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         fs::create_hard_link(scenario.output, folder / "link.txt");
         return scenario;
     },
     [](const TempFolder&) { return Saved(TaggedNovel("Author", "Speech")); }},

    // What the file holds: the line rules take any bytes.
    {"BinaryData",
     [](const TempFolder& folder) { return BookAndOldResult(folder, AllBytesButNul()); },
     [](const TempFolder&) {
         return Saved(ProcessedBytes({Range(1, 9), Range(11, 12), Range(14, 255)}));
     }},
    {"NulBytes",
     [](const TempFolder& folder) {
         return BookAndOldResult(folder, Utf8ToProgramCodePage("— Да.\r\nab") + "\0cd\r\nef"s);
     },
     [](const TempFolder&) {
         return Saved(ProcessedBytes({Utf8ToProgramCodePage("— Да."), "ab"}),
                      "sermora-cli: warning: a NUL at offset 9 ends the text; the last 7 bytes of the file (43%) "
                      "are not read\n");
     }},
    // The first NUL byte belongs to the space after the dash.
    // sermora-cli reads Windows-1251 unless told otherwise; the window tells the encoding from
    // the bytes, and writes the result in the one it found.
    {"Utf16File",
     Utf16Book,
     [](const TempFolder&) {
         return Saved(ProcessedBytes({"\xFF\xFE\x14\x20\x20"}),
                      "sermora-cli: warning: a NUL at offset 5 ends the text; the last 9 bytes of the file (64%) "
                      "are not read\nsermora-cli: warning: the file looks like UTF-16LE; try '--encoding auto'\n");
     },
     {Way::Cli}},
    {"Utf16FileDetected",
     Utf16Book,
     [](const TempFolder&) { return Saved(ProcessedIn(TextEncoding::Utf16LE, {"— Да"})); },
     {Way::Window}},
    {"Utf8WithByteOrderMark",
     Utf8BookWithMark,
     [](const TempFolder&) {
         return Saved(ProcessedBytes({"\xEF\xBB\xBF— Привет, — сказал он.", "Он ушёл."}));
     },
     {Way::Cli}},
    {"Utf8WithByteOrderMarkDetected",
     Utf8BookWithMark,
     [](const TempFolder&) { return Saved(ProcessedIn(TextEncoding::Utf8, {"— Привет, — сказал он.", "Он ушёл."})); },
     {Way::Window}},
    // A character Windows-1251 lacks is a letter: a line it opens is narration, and it stays.
    {"CharactersTheCodePageLacksOpeningLines",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder, "Καλημέρα\r\né Он ушёл.\r\n— Да, — сказал он.\r\n");
         scenario.cliOptions = {"--encoding", "utf-8"};
         return scenario;
     },
     [](const TempFolder&) {
         return Saved("Καλημέρα\r\né Он ушёл.\r\n" + VoiceTag("Speech") + "— Да, " + VoiceTag("Author")
                      + "— сказал он." + VoiceTag("Author") + "\r\n");
     }},
    {"LongSingleLine",
     [](const TempFolder& folder) { return BookAndOldResult(folder, LongLine().read); },
     [](const TempFolder&) { return Saved(LongLine().saved); }},
    {"MillionEmptyLines",
     [](const TempFolder& folder) { return BookAndOldResult(folder, std::string(1'000'000, '\n')); },
     [](const TempFolder&) {
         std::string saved;
         for (int i = 0; i < 1'000'000; ++i)
             saved += "\r\n";
         return Saved(saved);
     }},

    // Books that must not be read: each fails before anything is written.
    {"BookWithAnExternalEntity",
     [](const TempFolder& folder) {
         return BadBook(folder, "book.fb2",
                        "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
                        "<FictionBook><body><p>&xxe;</p></body></FictionBook>\n");
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2", "it declares the entity \"xxe\"; a book's own entities are not read"));
     }},
    {"BookOfABillionLaughs",
     [](const TempFolder& folder) {
         std::string entities = "<!ENTITY lol0 \"lol\">\n";
         for (int i = 1; i < 10; ++i)
             entities += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
                 std::string value;
                 for (int k = 0; k < 10; ++k)
                     value += "&lol" + std::to_string(i - 1) + ";";
                 return value;
             }() + "\">\n";
         return BadBook(folder, "book.fb2", "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [\n" + entities
                                                + "]>\n<FictionBook><body><p>&lol9;</p></body></FictionBook>\n");
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2", "it declares the entity \"lol0\"; a book's own entities are not read"));
     }},
    {"ZipBombOfAGigabyte",
     [](const TempFolder& folder) { return BadBook(folder, "book.fb2.zip", ZipBomb()); },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2.zip", "\"book.fb2\" unpacks to more than the 256 MiB a book may have"));
     }},
    // Nothing of a book too large is read beyond its first bytes.
    {"SparseBookOfTwoGigabytes",
     [](const TempFolder& folder) {
         Scenario scenario = BadBook(folder, "book.fb2", kEndlessBookHead);
         fs::resize_file(scenario.input, std::uintmax_t{2} << 30);
         return scenario;
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2", "it is larger than the 256 MiB a book may have"));
     }},
    // Through a pipe, reading stops at the limit.
    {"BookThroughAPipeBeyondTheLimit",
     [](const TempFolder& folder) {
         WriteBytes(folder / "out.txt", "old result\r\n");
         Scenario scenario{.input = folder / "book.fb2", .output = folder / "out.txt"};
         scenario.holder = std::make_shared<BookThroughAPipe>(scenario.input, std::size_t{300} << 20);
         return scenario;
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2", "it is larger than the 256 MiB a book may have"));
     }},
    {"TruncatedZip",
     [](const TempFolder& folder) {
         const std::string zip = test::ZipBuilder().Add("book.fb2", test::Fb2Of("<p>Да</p>")).Bytes();
         return BadBook(folder, "book.fb2.zip", zip.substr(0, zip.size() / 2));
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2.zip", "it is not a readable zip archive: Not a zip archive"));
     }},
    {"EpubWhoseSpineNamesAMissingFile",
     [](const TempFolder& folder) {
         return BadBook(folder, "book.epub",
                        test::EpubOf({{"one.xhtml", test::XhtmlOf("<p>Да</p>")}, {"two.xhtml", std::nullopt}}));
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.epub", "its spine names \"OEBPS/two.xhtml\", which its archive lacks"));
     }},

    // The voice names' markup characters go into the tags as character references.
    {"VoiceNamesWithQuotesAndBrackets",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.author = "a\"b<c>";
         scenario.speech = "<\"x\">";
         return scenario;
     },
     [](const TempFolder&) {
         std::string saved = TaggedNovel("A", "S");
         for (const auto& [plain, escaped] : {std::pair{"name = A\"", "name = a&quot;b&lt;c&gt;\""},
                                              std::pair{"name = S\"", "name = &lt;&quot;x&quot;&gt;\""}})
             for (std::size_t at; (at = saved.find(plain)) != std::string::npos;)
                 saved.replace(at, std::string_view(plain).size(), escaped);
         return Saved(saved);
     }},
    // An empty voice name would select no voice: sermora-cli refuses it, and in the window the
    // service's voice without a name is no choice.
    {"EmptyVoiceNames",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.author = "";
         scenario.speech = "";
         return scenario;
     },
     [](const TempFolder&) { return UsageFailure("the voice name of --author is empty"); },
     {Way::Cli}},
    {"EmptyVoiceNamesListed",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.author = "";
         scenario.speech = "";
         return scenario;
     },
     [](const TempFolder&) { return Failure("Не выбран голос автора."); },
     {Way::Window}},
    // Through sermora-cli this is a test of its own.
    {"VoiceNamesOutsideTheCodePage",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.author = "Ёлка é";
         scenario.speech = "Смайлик 😀";
         return scenario;
     },
     [](const TempFolder&) { return Saved(TaggedNovel("Ёлка e", "Смайлик ?")); },
     {Way::Window}},

    // The speech service that gives the voices. Its failure is a message, never the end of the
    // program nor text in the output.
    {"GarbageFromTheSpeechService",
     [](const TempFolder& folder) {
         return VoicesFromService(folder, test::Sending("HTTP/1.1 400 Bad Request\r\n"));
     },
     [](const TempFolder&) {
         return Failure("Unexpected reply from speech-dispatcher: HTTP/1.1 400 Bad Request.");
     }},
    // The service's controls and bytes that are no UTF-8 show escaped in the message.
    {"ControlsAndBytesThatAreNoUtf8FromTheSpeechService",
     [](const TempFolder& folder) {
         return VoicesFromService(folder, test::Sending("\x1B[31m400\xFF\xC0 Bad\x07\r\n"));
     },
     [](const TempFolder&) {
         return Failure("Unexpected reply from speech-dispatcher: \\x1B[31m400\\xFF\\xC0 Bad\\x07.");
     }},
    // A voice the service lists without a name: sermora-cli takes the first voice that has one,
    // the window keeps it in the list but refuses to process with it.
    {"VoiceWithoutANameFromTheService",
     [](const TempFolder& folder) {
         return VoicesFromService(folder, test::WorkingService({{"espeak-ng", {"\tru\tnone", "Russian\tru\tnone"}}}));
     },
     [](const TempFolder&) { return Saved(TaggedNovel("Russian", "Russian")); },
     {Way::Cli}},
    {"VoiceWithoutANameListedFirst",
     [](const TempFolder& folder) {
         return VoicesFromService(folder, test::WorkingService({{"espeak-ng", {"\tru\tnone", "Russian\tru\tnone"}}}));
     },
     [](const TempFolder&) { return Failure("Не выбран голос автора."); },
     {Way::Window}},
    // Neither a run of sermora-cli nor the window, which lists no voice and goes on, has a voice
    // for the tags.
    {"NoInstalledVoice",
     [](const TempFolder& folder) {
         return VoicesFromService(folder, test::WorkingService({{"espeak-ng", {}}}));
     },
     [](const TempFolder&) {
         return Failure("speech-dispatcher has no installed voice to use for --author and "
                        "--speech; name the voice with --author and --speech.");
     },
     {Way::Cli}},
    {"NoInstalledVoiceListed",
     [](const TempFolder& folder) {
         return VoicesFromService(folder, test::WorkingService({{"espeak-ng", {}}}));
     },
     [](const TempFolder&) { return Failure("Не выбран голос автора."); },
     {Way::Window}},

    // Sound. More rendering processes than the machine can run are cut to what it can; -v says
    // so, and the sound is the same as one process makes.
    {"JobsBeyondTheProcessors",
     [](const TempFolder& folder) {
         const MachineRoom machine = ThisMachine();
         if (!machine.freeMemory || *machine.freeMemory / kWorkerMemory < std::uint64_t(UsableProcessors()))
             throw test::CannotRunHere("too little free memory for a rendering process on each processor");
         return SoundOfBook(folder, {"-v", "-j", "1000", "--format", "wav"});
     },
     [](const TempFolder& folder) {
         const TempFolder other;
         Scenario reference = SoundOfBook(other, {"-j", "1", "--format", "wav"});
         reference.input = folder / "book.txt";
         EXPECT_EQ(RunCli(other, reference).first, 0);
         const std::string processors = std::to_string(UsableProcessors());
         return Saved(ReadBytes(reference.output),
                      "sermora-cli: rendering in " + processors + (processors == "1" ? " process" : " processes")
                          + ", not 1000: there " + (processors == "1" ? "is 1 processor" : "are " + processors + " processors")
                          + "\n");
     },
     {Way::Cli}},
    {"NegativeJobs",
     [](const TempFolder& folder) { return SoundOfBook(folder, {"-j", "-1", "--format", "wav"}); },
     [](const TempFolder&) { return UsageFailure("invalid number of jobs '-1' (use 1 to 1000)"); },
     {Way::Cli}},
    // Past 999 chapters, every number takes four digits, so that the names sort; the controls
    // of bidirectional text are no part of a name.
    {"ThousandAndOneChapters",
     [](const TempFolder& folder) {
         Scenario scenario = SoundOfBook(folder, {"--encoding", "utf-8", "--format", "wav", "--split", "chapters"});
         WriteBytes(scenario.input, ThousandAndOneChapters());
         fs::remove(scenario.output);
         scenario.output = folder / "chapters";
         return scenario;
     },
     [](const TempFolder&) {
         Outcome outcome = Saved("");
         for (int i = 1; i <= 1001; ++i) {
             char number[8];
             std::snprintf(number, sizeof number, "%04d", i);
             outcome.savedNames.insert(number + std::string(i == 2 ? " - Глава 2. Вторая.wav" : " - Глава " + std::to_string(i) + ".wav"));
         }
         return outcome;
     },
     {Way::Cli}},
};

// ---- The table ----------------------------------------------------------------------------

class BadInputTest : public ::testing::TestWithParam<std::tuple<BadInput, Way>> {};

TEST_P(BadInputTest, EndsAsTheRowSaysAndLosesNothing)
{
    const auto& [row, way] = GetParam();
    const TempFolder folder;
    std::optional<Scenario> prepared;
    try {
        prepared = row.prepare(folder);
    } catch (const test::CannotRunHere& reason) {
        GTEST_SKIP() << reason.what();
    }
    const Scenario& scenario = *prepared;
    const Outcome expected = row.outcome(folder);
    std::map<std::string, std::string> after = Snapshot(folder.Path());
    // The saved file under each of its names.
    if (expected.message.empty() && scenario.output.starts_with(folder.Path() + "/")) {
        after[fs::relative(scenario.output, folder.Path()).string()] = expected.saved;
        std::error_code missing;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (fs::equivalent(entry.path(), scenario.output, missing))
                after[fs::relative(entry.path(), folder.Path()).string()] = expected.saved;
    }

    // A folder of saved files: whatever their bytes, only their names are the row's.
    if (!expected.savedNames.empty()) {
        after[fs::relative(scenario.output, folder.Path()).string()] = "<folder>";
        for (const std::string& name : expected.savedNames)
            after[fs::relative(scenario.output + "/" + name, folder.Path()).string()] = "";
    }

    if (way == Way::Cli) {
        const auto [status, err] = RunCli(folder, scenario);
        EXPECT_EQ(status, expected.cliStatus >= 0 ? expected.cliStatus : expected.message.empty() ? 0 : 1);
        EXPECT_EQ(err, expected.message.empty() ? expected.cliWarning : "sermora-cli: " + expected.message + "\n");
    } else {
#ifdef SERMORA_TEST_WINDOW
        EXPECT_EQ(RunWindow(scenario), expected.message);
#endif
    }
    std::map<std::string, std::string> found = Snapshot(folder.Path());
    if (!expected.savedNames.empty()) {
        EXPECT_EQ(TempFolder::NamesIn(scenario.output), expected.savedNames);
        for (const std::string& name : expected.savedNames)
            found[fs::relative(scenario.output + "/" + name, folder.Path()).string()] = "";
    }
    EXPECT_EQ(Differences(found, after), "");
    EXPECT_EQ(TempFolder::NamesIn(kCache.Copies()), std::set<std::string>{}) << "a copy stayed";
}

std::vector<std::tuple<BadInput, Way>> Runs()
{
    std::vector<std::tuple<BadInput, Way>> runs;
    for (const BadInput& row : kBadInputs)
        for (Way way : row.ways)
            if (way != Way::Window || kHasWindow)
                runs.emplace_back(row, way);
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(Runs()), [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + "Through" + WayName(std::get<1>(info.param));
});

// Where a killed save writes: a plain file it replaces, or a file it writes in place because it
// has another name, or because the folder refuses new files to the unprivileged user.
enum class KillTarget { Replaced, HardLinked, InClosedFolder };

std::string KillTargetName(KillTarget target)
{
    switch (target) {
    case KillTarget::Replaced:
        return "Replaced";
    case KillTarget::HardLinked:
        return "HardLinked";
    case KillTarget::InClosedFolder:
        return "InClosedFolder";
    }
    return {};
}

class KilledSave : public ::testing::TestWithParam<KillTarget> {};

// A save killed at any moment leaves the old file or the new one under the name, never a mix;
// written in place, it may leave a mix, but then the complete old content in a copy that the next
// run names. Killed at points spread over a whole run, in a bounded loop.
TEST_P(KilledSave, LeavesTheOldOrTheNewContent)
{
    constexpr int kKills = 40;
    const TempFolder folder;
    std::string book;
    while (book.size() < 8'000'000)
        book += kNovel;
    WriteBytes(folder / "book.txt", book);
    const std::string old(3'000'000, 'o');
    fs::create_directory(folder / "results");
    Scenario scenario{.input = folder / "book.txt", .output = folder / "results/out.txt"};
    WriteBytes(scenario.output, old);
    if (GetParam() == KillTarget::HardLinked)
        fs::create_hard_link(scenario.output, folder / "results/link.txt");
    if (GetParam() == KillTarget::InClosedFolder) {
        chmod(scenario.output.c_str(), 0666);
        scenario.unprivileged = true;
    }
    const std::set<std::string> names = TempFolder::NamesIn(folder / "results");

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunCli(folder, scenario).first, 0);
    const auto run = std::chrono::steady_clock::now() - start;
    const std::string complete = ReadBytes(scenario.output);

    int oldKept = 0;
    int newComplete = 0;
    int leftUnderHiddenName = 0;
    int leftInACopy = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        WriteBytes(scenario.output, old);
        const TempFolder streams;
        const pid_t child = StartCli(folder, scenario, streams);
        // A failed fork gives -1, which kill() would take for every process there is.
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(run * kill / kKills);
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string found = ReadBytes(scenario.output);
        const std::vector<AbandonedCopy> copies = FindAbandonedCopies();
        const bool copyOfOld = copies.size() == 1 && copies[0].target == scenario.output
                               && ReadBytes(copies[0].content) == old;
        EXPECT_TRUE(found == old || found == complete || copyOfOld)
            << "killed at " << kill << "/" << kKills << ": " << found.size() << " bytes";
        oldKept += found == old;
        newComplete += found == complete;
        leftInACopy += copyOfOld;
        for (const AbandonedCopy& copy : copies)
            fs::remove_all(fs::path(copy.content).parent_path());
        // Killed after the new file got its hidden name and before it took the old one's place,
        // the save leaves it under that name: complete, never a part of it.
        for (const std::string& name : TempFolder::NamesIn(folder / "results")) {
            if (names.count(name) != 0)
                continue;
            EXPECT_TRUE(name.starts_with(".out.txt.")) << name;
            EXPECT_TRUE(ReadBytes(folder / ("results/" + name)) == complete)
                << name << " is not the whole result";
            fs::remove(folder / ("results/" + name));
            ++leftUnderHiddenName;
        }
    }
    RecordProperty("KillsThatKeptTheOldFile", oldKept);
    RecordProperty("KillsThatLeftTheNewFile", newComplete);
    RecordProperty("KillsThatLeftTheResultUnderAHiddenName", leftUnderHiddenName);
    RecordProperty("KillsThatLeftACopyOfTheOldContent", leftInACopy);
    std::printf("%s: %d kills: old kept %d, new complete %d, under a hidden name %d, old in a copy %d\n",
                KillTargetName(GetParam()).c_str(), kKills, oldKept, newComplete, leftUnderHiddenName,
                leftInACopy);
}

INSTANTIATE_TEST_SUITE_P(Targets, KilledSave,
                         ::testing::Values(KillTarget::Replaced, KillTarget::HardLinked,
                                           KillTarget::InClosedFolder),
                         [](const auto& info) { return KillTargetName(info.param); });

// A copy that a killed save left is named by the next run of sermora-cli, which goes on as usual.
TEST(AbandonedCopy, IsNamedByTheNextRun)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", kNovel);
    WriteBytes(folder / "out.txt", "old result\r\n");
    fs::create_hard_link(folder / "out.txt", folder / "link.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        saveStepHook = [](SaveStep step) {
            if (step == SaveStep::BytesWritten)
                raise(SIGKILL);
        };
        WriteTextLines(test::ListOf({"new"}), folder / "out.txt");
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    const std::vector<AbandonedCopy> copies = FindAbandonedCopies();
    ASSERT_EQ(copies.size(), 1u);

    const Scenario scenario{.input = folder / "book.txt", .output = folder / "result.txt"};
    const auto [status, err] = RunCli(folder, scenario);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "sermora-cli: warning: A save of \"" + folder / "out.txt"
                       + "\" did not finish; its old content is kept in \"" + copies[0].content
                       + "\"\n");
    EXPECT_EQ(ReadBytes(copies[0].content), "old result\r\n");
    fs::remove_all(fs::path(copies[0].content).parent_path());
}

} // namespace
} // namespace sermora
