// Bad input, each kind given the ways a user gives it: to sermora-cli as a real process, and to
// the main window with scripted dialogs and error box. Every row says how the run must end, with
// the message the user reads or with the bytes (or sound) saved; and whatever happens, nothing is
// lost: each file of the row's folder keeps its content, each link, device and FIFO stays what it
// is, and no file appears but the one saved. How the core itself reads, saves and fails is
// tested with the text and sound files.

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
#include "app/WindowMessages.h"
#include "document/ErrorMessage.h"
#include "voices/TSpVoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#endif

#include <gtest/gtest.h>
#include <sndfile.h>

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

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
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
    // The book is spoken into a sound file of this format ("ogg") instead of being saved as text:
    // sermora-cli's --format, the window's "Сохранить аудио…".
    std::string sound{};
    std::vector<std::string> cliOptions{}; // more options for sermora-cli
    std::string standardOutput{};          // what sermora-cli's standard output is opened to
    std::shared_ptr<test::FifoReader> fifo{}; // the FIFO the row saves to, read as it is written
};

// How a run ends: with `message`, the text the user reads, or, when that is empty, with `saved`
// in the output file (a regular one: a device or FIFO stays what it is) and what sermora-cli warns
// of on the way; or, with `savedNames`, with a folder of files of those names under the output's.
// A sound file is compared as Contents shows it. sermora-cli exits with `cliStatus`, or when that
// is -1 with 1 for a message and 0 otherwise.
struct Outcome {
    std::string message;
    std::string saved;
    std::string cliWarning;
    std::optional<std::string> streamed{}; // what the scenario's FIFO must have been given
    std::set<std::string> savedNames{};
    int cliStatus = -1;
};

struct BadInput {
    std::string name;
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
    const std::string out = scenario.standardOutput.empty() ? streams / "out" : scenario.standardOutput;
    if (chdir(folder.Path().c_str()) != 0 || !std::freopen("/dev/null", "rb", stdin)
        || !std::freopen(out.c_str(), "wb", stdout)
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
    if (!scenario.sound.empty())
        args.insert(args.begin() + 1, {"--format", scenario.sound});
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
    if (scenario.standardOutput.empty()) {
        EXPECT_EQ(ReadBytes(streams / "out"), "") << "the lines go to the output file";
    }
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
// the steps at the box; the text of the box, if one came up, and of the warning box shown on
// opening, one warning a line.
std::pair<std::string, std::string> RunWindow(const Scenario& scenario)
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
    if (errorBox.texts.isEmpty()) {
        if (scenario.sound.empty()) {
            program.MForm->Button2Click();
        } else {
            // The layout question of "Сохранить аудио…": one file.
            QTimer::singleShot(0, [] {
                auto* layout = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(layout, nullptr);
                layout->findChild<QRadioButton*>(QStringLiteral("OneFileButton"))->setChecked(true);
                layout->accept();
            });
            program.MForm->SaveSoundClick();
        }
    }
    EXPECT_LE(errorBox.texts.size(), 1) << "one failure, one box";
    EXPECT_LE(errorBox.warnings.size(), 1) << "the warnings of a file in one box";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    return {errorBox.texts.isEmpty() ? std::string() : errorBox.texts.front().toStdString(),
            errorBox.warnings.isEmpty() ? std::string() : errorBox.warnings.front().toStdString()};
}

// sermora-cli's message, closing full stop and all, as the window's error box words it.
std::string WindowText(std::string message)
{
    if (message.empty())
        return message;
    if (message.back() == '.')
        message.pop_back();
    return ErrorBoxText(WindowMessage(message).toStdString());
}

// The warnings of sermora-cli's standard error as the window's warning box shows them.
std::string WindowWarnings(const std::string& cliWarning)
{
    const std::string prefix = "sermora-cli: warning: ";
    std::string warnings;
    for (std::size_t at = 0; at < cliWarning.size();) {
        const std::size_t end = cliWarning.find('\n', at);
        std::string_view line = std::string_view(cliWarning).substr(at, end - at);
        if (line.starts_with(prefix))
            line.remove_prefix(prefix.size());
        warnings.append(warnings.empty() ? "" : "\n").append(WindowWarning(line).toStdString());
        at = end == std::string::npos ? cliWarning.size() : end + 1;
    }
    return warnings;
}
#endif

// ---- What must not be lost ----------------------------------------------------------------

// Files larger than this are told by their size and time of change, not read: some rows give
// a book of gigabytes, most of them a hole.
constexpr std::uintmax_t kLargestFileRead = 64 * 1024 * 1024;

const std::set<std::string> kSoundSuffixes{".wav", ".flac", ".ogg", ".opus", ".mp3"};

// What a sound file holds as libsndfile reads it back: its format, rate, samples and tags, and
// not the bytes, as an Ogg stream's serial number changes from one run to the next. Nothing when
// it is no sound file.
std::optional<std::string> SoundIn(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    std::string samples;
    std::vector<short> block(1 << 14);
    for (sf_count_t got; (got = sf_read_short(file, block.data(), static_cast<sf_count_t>(block.size()))) > 0;)
        samples.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(got) * sizeof(short));
    std::string sound = "<sound of format " + std::to_string(info.format) + " at "
                        + std::to_string(info.samplerate) + " Hz: " + std::to_string(samples.size() / 2)
                        + " samples hashed " + std::to_string(std::hash<std::string>{}(samples));
    for (const int tag : {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM}) {
        const char* text = sf_get_string(file, tag);
        sound += ", \"" + std::string(text != nullptr ? text : "") + "\"";
    }
    sf_close(file);
    return sound + ">";
}

// What the file at `path` holds as a row compares it: its bytes, or the sound in a sound file.
std::string Contents(const fs::path& path)
{
    if (kSoundSuffixes.count(path.extension().string()) != 0)
        if (const std::optional<std::string> sound = SoundIn(path))
            return *sound;
    return ReadBytes(path);
}

// Bytes given to a stream, as Contents shows them.
std::string StreamContents(const std::string& bytes, const std::string& suffix)
{
    const TempFolder scratch;
    WriteBytes(scratch / ("stream" + suffix), bytes);
    return Contents(scratch / ("stream" + suffix));
}

// Every entry under `root`: the contents of each regular file, and what each other entry is.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (fs::is_directory(status))
            entries[name] = "<folder>";
        else if (fs::is_fifo(status))
            entries[name] = "<fifo>";
        else if (fs::is_character_file(status) || fs::is_block_file(status))
            entries[name] = "<device>";
        else if (entry.file_size() > kLargestFileRead)
            entries[name] = "<" + std::to_string(entry.file_size()) + " bytes changed at "
                            + std::to_string(entry.last_write_time().time_since_epoch().count()) + ">";
        else
            entries[name] = Contents(entry.path());
    }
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
        else if (other->second != bytes && bytes.size() + other->second.size() < 1000)
            differences += name + " holds " + bytes + " not " + other->second + "; ";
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

// A text in `folder` to speak into "out.wav" with espeak-ng's voices and `cliOptions`, over an earlier result.
Scenario WavOfNovel(const TempFolder& folder, const std::vector<std::string>& cliOptions)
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

// The worked example as a FictionBook, one paragraph a line, `copies` times over.
std::string Fb2Novel(int copies = 1)
{
    std::string body = "\n";
    for (int i = 0; i < copies; ++i)
        body += "<p>— Привет, — сказал он. — Как дела?</p>\n<p>— Хорошо.</p>\n<p>Он улыбнулся.</p>\n";
    return test::Fb2Of(body);
}

// What a book of the worked example's lines, `copies` times over, saves: in UTF-8, the book's
// own encoding, without a byte-order mark.
std::string ProcessedBook(int copies = 1, int lines = -1)
{
    Lines utf8;
    for (int i = 0; i < copies; ++i)
        for (const char* line : {"— Привет, — сказал он. — Как дела?", "— Хорошо.", "Он улыбнулся."})
            utf8.push_back(line);
    if (lines >= 0)
        utf8.resize(static_cast<std::size_t>(lines));
    return ProcessedIn(TextEncoding::Utf8, utf8).substr(ByteOrderMark(TextEncoding::Utf8).size());
}

// `book` with `bytes` put in at the `paragraph`th "<p>", counted from 0, after its start tag.
std::string InsertedInParagraph(std::string book, int paragraph, const std::string& bytes)
{
    std::size_t at = book.find("<body>");
    for (int i = 0; i <= paragraph; ++i)
        at = book.find("<p>", at) + 3;
    return book.insert(at, bytes);
}

std::string WithDeclaration(std::string book, const std::string& encoding)
{
    return book.replace(book.find("UTF-8"), 5, encoding);
}

// A paragraph whose start tag has `count` attributes.
std::string ManyAttributes(std::size_t count)
{
    std::string tag = "<p";
    for (std::size_t i = 0; i < count; ++i)
        tag += " a" + std::to_string(i) + "=\"1\"";
    return tag + ">Да</p>\n";
}

// 300 times the worked example, a NUL in the paragraph `paragraph`: the book, and what reading it
// tells.
struct NulBook {
    std::string bytes;
    std::string told;
};

NulBook BookWithNul(int paragraph)
{
    const std::string book = InsertedInParagraph(Fb2Novel(100), paragraph, std::string(1, '\0'));
    return {book, test::BodyReadUpTo(book, book.find('\0'), "a NUL")};
}

// The 300 paragraphs of BookWithNul, cut after the `paragraph`th.
std::string CutShortBook(int paragraphs)
{
    const std::string book = Fb2Novel(100);
    std::size_t at = book.find("<body>");
    for (int i = 0; i < paragraphs; ++i)
        at = book.find("</p>\n", at) + 5;
    return book.substr(0, at);
}

// ---- Sound and the targets of a save ------------------------------------------------------

const std::vector<std::string> kSoundFormats{"wav", "flac", "ogg", "opus", "mp3", "m4b"};

// "Ogg" for "ogg", in the names of the rows.
std::string Capitalized(std::string name)
{
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The worked example twenty times: a minute of speech, more than a small disk takes in any
// format, rendered in a second or less.
const std::string& SoundBook()
{
    static const std::string book = [] {
        std::string bytes;
        for (int i = 0; i < 20; ++i)
            bytes += kNovel;
        return bytes;
    }();
    return book;
}

// Where a reference rendering goes.
enum class Rendering { ToFile, ToPipe };

// What sermora-cli makes of `book`, read from "book.txt" with espeak-ng's Russian voices, in
// `format` and as Contents shows it: written to a new file, or to a pipe as its standard
// output. Made once for each; where espeak-ng cannot render, the rows that need it cannot run.
const std::string& RenderedSound(const std::string& format, Rendering rendering,
                                 const std::string& book = SoundBook())
{
    static std::map<std::tuple<std::string, Rendering, std::string>, std::string> made;
    const auto key = std::make_tuple(format, rendering, book);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    const TempFolder scratch, streams;
    WriteBytes(scratch / "book.txt", book);
    Scenario scenario{.input = scratch / "book.txt", .output = scratch / ("book." + format),
                      .author = "ru", .speech = "ru+f5", .sound = format};
    std::optional<test::FifoReader> pipe;
    if (rendering == Rendering::ToPipe) {
        scenario.output = "-";
        scenario.standardOutput = scratch / "stdout";
        pipe.emplace(scenario.standardOutput);
    }
    int status = 0;
    waitpid(StartCli(scratch, scenario, streams), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw test::CannotRunHere("sermora-cli cannot render sound here: " + ReadBytes(streams / "err"));
    return made[key] = pipe ? StreamContents(pipe->Bytes(), "." + format) : Contents(scenario.output);
}

// The sound book in the folder as "book.txt", spoken into `format` at `output`; the reference
// rendering is made first, so that a machine that cannot render skips the row.
Scenario SoundOfBook(const TempFolder& folder, const std::string& format, const std::string& output)
{
    RenderedSound(format, Rendering::ToFile);
    WriteBytes(folder / "book.txt", SoundBook());
    return {.input = folder / "book.txt", .output = output, .author = "ru", .speech = "ru+f5", .sound = format};
}

// The same, over an earlier sound file at `output`.
Scenario SoundOverOldResult(const TempFolder& folder, const std::string& format, const std::string& output)
{
    WriteBytes(output, "old sound");
    return SoundOfBook(folder, format, output);
}

std::string CannotWrite(const std::string& path, const std::string& reason)
{
    return "Cannot write \"" + path + "\": " + reason + ".";
}

// A WAV file's header is written last, an M4B file's index points back into it: a stream
// cannot take them.
std::string StreamRefused(const std::string& format, const std::string& path)
{
    return "Cannot write " + format + " sound to \"" + path + "\": it is a stream, and "
           + (format == "m4b" ? "an m4b file is an MP4 file, whose index is written after its sound and points back into it."
                              : "the header of a " + format + " file is completed after its sound.");
}

std::string AnotherSave(const std::string& path)
{
    return "Another save of \"" + path + "\" is running.";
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

    // A link, a device and a FIFO stay what they are: the link's target, the device and the
    // reader of the FIFO get the result. Another save of the file holds it locked.
    {"OutputThroughALink",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         fs::create_directory(folder / "results");
         WriteBytes(folder / "results/out.txt", "old result\r\n");
         fs::create_symlink("results/out.txt", folder / "link.txt");
         scenario.output = folder / "link.txt";
         return scenario;
     },
     [](const TempFolder&) { return Saved(TaggedNovel("Author", "Speech")); }},
    {"OutputIsANullDevice",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.output = folder / "null.txt";
         test::MakeDeviceNode(scenario.output, 1, 3);
         return scenario;
     },
     [](const TempFolder&) { return Saved(TaggedNovel("Author", "Speech")); }},
    {"OutputIsAFifo",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.output = folder / "pipe.txt";
         scenario.fifo = std::make_shared<test::FifoReader>(scenario.output);
         return scenario;
     },
     [](const TempFolder&) {
         Outcome outcome = Saved(TaggedNovel("Author", "Speech"));
         outcome.streamed = outcome.saved;
         return outcome;
     }},
    {"OutputLockedByAnotherSave",
     [](const TempFolder& folder) {
         Scenario scenario = BookAndOldResult(folder);
         scenario.holder = std::make_shared<test::LockHolder>(scenario.output, LOCK_EX);
         return scenario;
     },
     [](const TempFolder& folder) { return Failure(AnotherSave(folder / "out.txt")); }},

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

    // Books whose bytes are not in the encoding they declare: read in the one they are in.
    {"Fb2InWindows1251DeclaringUtf8",
     [](const TempFolder& folder) {
         return BadBook(folder, "book.fb2", test::FromUtf8(Fb2Novel(), TextEncoding::Windows1251));
     },
     [](const TempFolder&) {
         return Saved(ProcessedBook(), "sermora-cli: warning: the book declares UTF-8 but is Windows-1251; read "
                                       "as Windows-1251\n");
     }},
    {"Fb2InUtf8DeclaringWindows1251",
     [](const TempFolder& folder) { return BadBook(folder, "book.fb2", WithDeclaration(Fb2Novel(), "windows-1251")); },
     [](const TempFolder&) {
         return Saved(ProcessedBook(), "sermora-cli: warning: the book declares windows-1251 but is UTF-8; read as "
                                       "UTF-8\n");
     }},
    {"EpubDocumentInWindows1251DeclaringUtf8",
     [](const TempFolder& folder) {
         const std::string xhtml = test::XhtmlOf("<p>— Привет, — сказал он. — Как дела?</p><p>— Хорошо.</p>"
                                                 "<p>Он улыбнулся.</p>");
         return BadBook(folder, "book.epub",
                        test::EpubOf({{"ch.xhtml", test::FromUtf8(xhtml, TextEncoding::Windows1251)}}));
     },
     [](const TempFolder&) {
         return Saved(ProcessedBook(), "sermora-cli: warning: OEBPS/ch.xhtml declares utf-8 but is Windows-1251; "
                                       "read as Windows-1251\n");
     }},

    // Books read in part: how much is told, and less than half of the text is no book.
    {"Fb2WithANulEarlyInItsText",
     [](const TempFolder& folder) { return BadBook(folder, "book.fb2", BookWithNul(6).bytes); },
     [](const TempFolder& folder) { return Failure(CannotRead(folder / "book.fb2", BookWithNul(6).told)); }},
    {"Fb2WithANulLateInItsText",
     [](const TempFolder& folder) { return BadBook(folder, "book.fb2", BookWithNul(270).bytes); },
     [](const TempFolder&) {
         return Saved(ProcessedBook(100, 270), "sermora-cli: warning: " + BookWithNul(270).told + "\n");
     }},
    {"Fb2WithACDataSectionOf20MB",
     [](const TempFolder& folder) {
         return BadBook(folder, "book.fb2",
                        InsertedInParagraph(Fb2Novel(), 1, "<![CDATA[" + std::string(20'000'000, 'x') + "]]>"));
     },
     [](const TempFolder& folder) {
         const std::string book =
             InsertedInParagraph(Fb2Novel(), 1, "<![CDATA[" + std::string(20'000'000, 'x') + "]]>");
         return Failure(CannotRead(folder / "book.fb2",
                                   test::BodyReadUpTo(book, book.find("<![CDATA["), "markup longer than 10 MB")));
     }},
    {"Fb2CutShort",
     [](const TempFolder& folder) { return BadBook(folder, "book.fb2", CutShortBook(150)); },
     [](const TempFolder&) {
         const std::string book = CutShortBook(150);
         return Saved(ProcessedBook(100, 150),
                      "sermora-cli: warning: the file ends at line "
                          + std::to_string(std::count(book.begin(), book.end() - 1, '\n') + 1)
                          + " before its elements do: it is cut short\n");
     }},

    // A start tag of too many attributes, which libxml2 takes quadratic time over, is refused
    // before it is parsed.
    {"Fb2ParagraphWith20000Attributes",
     [](const TempFolder& folder) { return BadBook(folder, "book.fb2", test::Fb2Of(ManyAttributes(20'000))); },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.fb2", "its element at line 4 has more than 256 attributes"));
     }},
    {"EpubParagraphWith20000Attributes",
     [](const TempFolder& folder) {
         return BadBook(folder, "book.epub", test::EpubOf({{"ch.xhtml", test::XhtmlOf(ManyAttributes(20'000))}}));
     },
     [](const TempFolder& folder) {
         return Failure(CannotRead(folder / "book.epub", "its element at line 4 has more than 256 attributes"));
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
         return WavOfNovel(folder, {"-v", "-j", "1000", "--format", "wav"});
     },
     [](const TempFolder& folder) {
         const TempFolder other;
         Scenario reference = WavOfNovel(other, {"-j", "1", "--format", "wav"});
         reference.input = folder / "book.txt";
         EXPECT_EQ(RunCli(other, reference).first, 0);
         const std::string processors = std::to_string(UsableProcessors());
         return Saved(Contents(reference.output),
                      "sermora-cli: rendering in " + processors + (processors == "1" ? " process" : " processes")
                          + ", not 1000: there " + (processors == "1" ? "is 1 processor" : "are " + processors + " processors")
                          + "\nsermora-cli: 1 chapter: 0 kept from an earlier run, 1 rendered\n");
     },
     {Way::Cli}},
    {"NegativeJobs",
     [](const TempFolder& folder) { return WavOfNovel(folder, {"-j", "-1", "--format", "wav"}); },
     [](const TempFolder&) { return UsageFailure("invalid number of jobs '-1' (use 1 to 1000)"); },
     {Way::Cli}},
    // Past 999 chapters, every number takes four digits, so that the names sort; the controls
    // of bidirectional text are no part of a name.
    {"ThousandAndOneChapters",
     [](const TempFolder& folder) {
         Scenario scenario = WavOfNovel(folder, {"--encoding", "utf-8", "--format", "wav", "--split", "chapters"});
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

// The sound of the book in every format, and where it goes: each write failure names the file
// and its cause and keeps the old file; a link, a device and a FIFO stay what they are.
std::vector<BadInput> SoundRows()
{
    std::vector<BadInput> rows;
    const auto add = [&rows](std::string name, auto prepare, auto outcome, std::vector<Way> ways) {
        rows.push_back({std::move(name), prepare, outcome, std::move(ways)});
    };
    const std::vector<Way> both{Way::Cli, Way::Window};
    for (const std::string& format : kSoundFormats) {
        const std::string F = Capitalized(format);
        const std::string file = "book." + format;
        const bool streams = format != "wav" && format != "m4b";
        add("SoundOnAFullDisk" + F,
            [=](const TempFolder& folder) {
                const auto disk = std::make_shared<test::TmpfsMount>(folder / "disk", "size=128k");
                Scenario scenario = SoundOverOldResult(folder, format, folder / ("disk/" + file));
                scenario.holder = disk;
                return scenario;
            },
            [=](const TempFolder& folder) {
                return Failure(CannotWrite(folder / ("disk/" + file), "No space left on device"));
            },
            both);
        add("SoundOverAFileSizeLimit" + F,
            [=](const TempFolder& folder) {
                Scenario scenario = SoundOverOldResult(folder, format, folder / file);
                scenario.fileSizeLimit = 64 * 1024;
                return scenario;
            },
            [=](const TempFolder& folder) { return Failure(CannotWrite(folder / file, "File too large")); },
            both);
        add("SoundToAFullDevice" + F,
            [=](const TempFolder& folder) {
                test::MakeDeviceNode(folder / ("full." + format), 1, 7);
                return SoundOfBook(folder, format, folder / ("full." + format));
            },
            [=](const TempFolder& folder) {
                const std::string device = folder / ("full." + format);
                return Failure(streams ? CannotWrite(device, "No space left on device") : StreamRefused(format, device));
            },
            both);
        add("SoundToANullDevice" + F,
            [=](const TempFolder& folder) {
                test::MakeDeviceNode(folder / ("null." + format), 1, 3);
                return SoundOfBook(folder, format, folder / ("null." + format));
            },
            [=](const TempFolder& folder) {
                return streams ? Saved({}) : Failure(StreamRefused(format, folder / ("null." + format)));
            },
            both);
        add("SoundToAFifo" + F,
            [=](const TempFolder& folder) {
                Scenario scenario = SoundOfBook(folder, format, folder / ("pipe." + format));
                if (streams)
                    RenderedSound(format, Rendering::ToPipe);
                scenario.fifo = std::make_shared<test::FifoReader>(scenario.output);
                return scenario;
            },
            [=](const TempFolder& folder) {
                if (!streams)
                    return Failure(StreamRefused(format, folder / ("pipe." + format)));
                Outcome outcome = Saved({});
                outcome.streamed = RenderedSound(format, Rendering::ToPipe);
                return outcome;
            },
            both);
        add("SoundThroughALink" + F,
            [=](const TempFolder& folder) {
                fs::create_directory(folder / "sounds");
                Scenario scenario = SoundOverOldResult(folder, format, folder / ("sounds/" + file));
                fs::create_symlink("sounds/" + file, folder / ("link." + format));
                scenario.output = folder / ("link." + format);
                return scenario;
            },
            [=](const TempFolder&) { return Saved(RenderedSound(format, Rendering::ToFile)); },
            both);
        add("SoundToAStandardOutputOnAFullDevice" + F,
            [=](const TempFolder& folder) {
                Scenario scenario = SoundOfBook(folder, format, "-");
                scenario.standardOutput = folder / "full";
                test::MakeDeviceNode(scenario.standardOutput, 1, 7);
                return scenario;
            },
            [=](const TempFolder&) {
                return Failure(streams ? CannotWrite("/dev/stdout", "No space left on device")
                                       : StreamRefused(format, "/dev/stdout"));
            },
            {Way::Cli});
        // One chapter at a time, so that the first chapter is the one that fails.
        add("SoundChaptersOnAFullDisk" + F,
            [=](const TempFolder& folder) {
                const auto disk = std::make_shared<test::TmpfsMount>(folder / "disk", "size=128k");
                fs::create_directory(folder / "disk/out");
                Scenario scenario = SoundOverOldResult(folder, format, folder / ("disk/out/001 - Глава 1." + format));
                WriteBytes(scenario.input, Utf8ToProgramCodePage("Глава 1\r\n") + SoundBook()
                                               + Utf8ToProgramCodePage("Глава 2\r\n") + kNovel);
                scenario.output = folder / "disk/out";
                scenario.cliOptions = {"--split=chapters", "-j", "1"};
                scenario.holder = disk;
                return scenario;
            },
            [=](const TempFolder& folder) {
                return Failure(CannotWrite(folder / ("disk/out/001 - Глава 1." + format), "No space left on device"));
            },
            {Way::Cli});
    }

    // Written in place, the sound is made whole before the old file is touched.
    add("SoundUnderAHardLinkedOutput",
        [](const TempFolder& folder) {
            Scenario scenario = SoundOverOldResult(folder, "ogg", folder / "book.ogg");
            fs::create_hard_link(scenario.output, folder / "link.ogg");
            return scenario;
        },
        [](const TempFolder&) { return Saved(RenderedSound("ogg", Rendering::ToFile)); },
        both);
    add("SoundOnAFullDiskUnderAHardLinkedOutput",
        [](const TempFolder& folder) {
            const auto disk = std::make_shared<test::TmpfsMount>(folder / "disk", "size=128k");
            Scenario scenario = SoundOverOldResult(folder, "mp3", folder / "disk/book.mp3");
            fs::create_hard_link(scenario.output, folder / "disk/link.mp3");
            scenario.holder = disk;
            return scenario;
        },
        [](const TempFolder& folder) {
            return Failure(CannotWrite(folder / "disk/book.mp3", "No space left on device"));
        },
        both);
    add("SoundInAClosedFolder",
        [](const TempFolder& folder) {
            fs::create_directory(folder / "closed");
            Scenario scenario = SoundOverOldResult(folder, "flac", folder / "closed/book.flac");
            chmod(scenario.output.c_str(), 0666);
            scenario.unprivileged = true;
            return scenario;
        },
        [](const TempFolder&) { return Saved(RenderedSound("flac", Rendering::ToFile)); },
        {Way::Cli});
    add("SoundLockedByAnotherSave",
        [](const TempFolder& folder) {
            Scenario scenario = SoundOverOldResult(folder, "opus", folder / "book.opus");
            scenario.holder = std::make_shared<test::LockHolder>(scenario.output, LOCK_EX);
            return scenario;
        },
        [](const TempFolder& folder) { return Failure(AnotherSave(folder / "book.opus")); },
        both);
    return rows;
}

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
    // The saved file under each of its names; a link stays a link, and a device or FIFO what it is.
    const fs::path saved = fs::weakly_canonical(scenario.output);
    if (expected.message.empty() && saved.string().starts_with(folder.Path() + "/")
        && (!fs::exists(saved) || fs::is_regular_file(saved))) {
        after[saved.lexically_relative(folder.Path()).string()] = expected.saved;
        std::error_code missing;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (!entry.is_symlink() && fs::equivalent(entry.path(), saved, missing))
                after[entry.path().lexically_relative(folder.Path()).string()] = expected.saved;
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
        const auto [message, warnings] = RunWindow(scenario);
        EXPECT_EQ(message, WindowText(expected.message));
        EXPECT_EQ(warnings, expected.message.empty() ? WindowWarnings(expected.cliWarning) : "");
#endif
    }
    if (scenario.fifo) {
        EXPECT_EQ(StreamContents(scenario.fifo->Bytes(), fs::path(scenario.output).extension().string()),
                  expected.streamed.value_or(""));
    }
    std::map<std::string, std::string> found = Snapshot(folder.Path());
    if (!expected.savedNames.empty()) {
        EXPECT_EQ(TempFolder::NamesIn(scenario.output), expected.savedNames);
        for (const std::string& name : expected.savedNames)
            found[fs::relative(scenario.output + "/" + name, folder.Path()).string()] = "";
    }
    EXPECT_EQ(Differences(found, after), "");
    std::set<std::string> copies = TempFolder::NamesIn(kCache.Copies());
    copies.erase("renders"); // the samples a one-file render keeps, no copy
    EXPECT_EQ(copies, std::set<std::string>{}) << "a copy stayed";
}

std::vector<std::tuple<BadInput, Way>> Runs()
{
    std::vector<std::tuple<BadInput, Way>> runs;
    static const std::vector<BadInput> soundRows = SoundRows();
    std::vector<BadInput> rows = kBadInputs;
    rows.insert(rows.end(), soundRows.begin(), soundRows.end());
    for (const BadInput& row : rows)
        for (Way way : row.ways)
            if (way != Way::Window || kHasWindow)
                runs.emplace_back(row, way);
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(Runs()), [](const auto& row) {
    return std::string(std::get<0>(row.param).name) + "Through" + WayName(std::get<1>(row.param));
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

// What a killed save writes: the processed text, or its sound in one of the formats.
struct KillCase {
    KillTarget target;
    std::string sound; // empty for the text
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << KillTargetName(c.target) << c.sound; }

class KilledSave : public ::testing::TestWithParam<KillCase> {};

// A save killed at any moment leaves the old file or the new one under the name, never a mix;
// written in place, it may leave a mix, but then the complete old content in a copy that the next
// run names. Killed at points spread over a whole run, in a bounded loop: a long text, or a book
// of a minute's speech, whose rendering writes the sound file as it goes.
TEST_P(KilledSave, LeavesTheOldOrTheNewContent)
{
    const KillCase& c = GetParam();
    const int kills = c.sound.empty() ? 40 : 10;
    const TempFolder folder;
    fs::create_directory(folder / "results");
    const std::string output = folder / ("results/out." + (c.sound.empty() ? "txt" : c.sound));
    Scenario scenario;
    try {
        scenario = c.sound.empty() ? Scenario{.input = folder / "book.txt", .output = output}
                                   : SoundOfBook(folder, c.sound, output);
    } catch (const test::CannotRunHere& reason) {
        GTEST_SKIP() << reason.what();
    }
    if (c.sound.empty()) {
        std::string book;
        while (book.size() < 8'000'000)
            book += kNovel;
        WriteBytes(scenario.input, book);
    }
    const std::string old(3'000'000, 'o');
    WriteBytes(output, old);
    if (c.target == KillTarget::HardLinked)
        fs::create_hard_link(output, folder / "results/link");
    if (c.target == KillTarget::InClosedFolder) {
        chmod(output.c_str(), 0666);
        scenario.unprivileged = true;
    }
    const std::set<std::string> names = TempFolder::NamesIn(folder / "results");

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunCli(folder, scenario).first, 0);
    const auto run = std::chrono::steady_clock::now() - start;
    const std::string complete = Contents(output);
    const std::string hiddenPrefix = "." + fs::path(output).filename().string() + ".";

    int oldKept = 0;
    int newComplete = 0;
    int leftUnderHiddenName = 0;
    int leftInACopy = 0;
    for (int kill = 0; kill < kills; ++kill) {
        WriteBytes(output, old);
        const TempFolder streams;
        const pid_t child = StartCli(folder, scenario, streams);
        // A failed fork gives -1, which kill() would take for every process there is.
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(run * kill / kills);
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string found = Contents(output);
        const std::vector<AbandonedCopy> copies = FindAbandonedCopies();
        const bool copyOfOld = copies.size() == 1 && copies[0].target == output
                               && ReadBytes(copies[0].content) == old;
        EXPECT_TRUE(found == old || found == complete || copyOfOld)
            << "killed at " << kill << "/" << kills << ": " << found.size() << " bytes";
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
            EXPECT_TRUE(name.starts_with(hiddenPrefix)) << name;
            EXPECT_TRUE(Contents(fs::path(output).replace_filename(name)) == complete)
                << name << " is not the whole result";
            fs::remove(folder / ("results/" + name));
            ++leftUnderHiddenName;
        }
    }
    RecordProperty("KillsThatKeptTheOldFile", oldKept);
    RecordProperty("KillsThatLeftTheNewFile", newComplete);
    RecordProperty("KillsThatLeftTheResultUnderAHiddenName", leftUnderHiddenName);
    RecordProperty("KillsThatLeftACopyOfTheOldContent", leftInACopy);
    std::printf("%s %s: %d kills: old kept %d, new complete %d, under a hidden name %d, old in a copy %d\n",
                KillTargetName(c.target).c_str(), c.sound.empty() ? "text" : c.sound.c_str(), kills, oldKept,
                newComplete, leftUnderHiddenName, leftInACopy);
}

std::vector<KillCase> KillCases()
{
    std::vector<KillCase> cases;
    for (const KillTarget target : {KillTarget::Replaced, KillTarget::HardLinked, KillTarget::InClosedFolder}) {
        cases.push_back({target, ""});
        for (const std::string& format : kSoundFormats)
            cases.push_back({target, format});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, KilledSave, ::testing::ValuesIn(KillCases()), [](const auto& row) {
    return KillTargetName(row.param.target) + (row.param.sound.empty() ? "Text" : Capitalized(row.param.sound));
});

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
