// sermora-cli as a user runs it: a real process with its arguments, standard streams and exit code.

#include "BookFixtures.h"
#include "CaseName.h"
#include "EncodedText.h"
#include "PitchTrack.h"
#include "ScriptedSsipService.h"
#include "TempFolder.h"

#include "corrections/TextHash.h"
#include "document/CodePage.h"
#include "document/DecodedText.h"
#include "document/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <string>
#include <string_view>
#include <thread>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using sermora::TextEncoding;
using sermora::Utf8ToProgramCodePage;
using sermora::test::FromUtf8;
using sermora::test::ScriptedSsipService;
using sermora::test::WorkingService;

// The outcome of one run: `status` is the exit code, or 128 plus the signal number when a signal
// ended the process, as a shell reports it; `out` and `err` are the exact bytes the program wrote
// to its standard output and standard error. The value -1 only holds until Finish fills the struct
// in.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so \r\n and NUL bytes come back unchanged. A file that
// cannot be opened gives an empty string rather than an error, so a missing file and an empty one
// compare the same.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and writes every byte of `bytes`, embedded NULs included. Binary
// mode keeps line ends exactly as given.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a fresh temporary folder. Every run reads its standard input from `.stdin` and
// writes `.stdout` and `.stderr` in that folder, so the parent reads nothing while the child runs
// and takes the output only after the child has exited. The terminal and the closed-output switch
// set on the fixture apply to every later run in the same test.
class CliTest : public ::testing::Test {
protected:

    // Runs sermora-cli in the test's folder with `input` on its standard input. `environment`
    // entries are added to the test's own environment; `inChild` runs in its process first.
    CliRun Run(const std::vector<std::string>& args, const std::string& input = {},
               const std::vector<std::string>& environment = {},
               const std::function<void()>& inChild = {})
    {
        // Blocks until the program exits. Tests that must act while the program runs (send a
        // signal, watch the terminal) call Start and Finish themselves.
        return Finish(Start(args, input, environment, inChild));
    }

    // Starts sermora-cli as Run does, without waiting for it.
    pid_t Start(const std::vector<std::string>& args, const std::string& input = {},
                const std::vector<std::string>& environment = {},
                const std::function<void()>& inChild = {})
    {
        // The input goes into a file before the fork, so the child only has to open it. The three
        // `.std*` names are taken by the fixture, and Finish deletes them after every run.
        WriteFile(dir_ / ".stdin", input);
        // In the child, any failure before the program starts ends it with _exit(127), the status
        // a shell gives for a command it cannot run. _exit rather than exit keeps the child from
        // running the parent's exit handlers or flushing the stdio buffers it inherited.
        const pid_t pid = fork();
        if (pid == 0) {
            // Runs before the chdir and before the streams are redirected, so whatever it changes
            // (namespaces, resource limits) is inherited by the program. If it calls _exit, that
            // code becomes run.status.
            if (inChild)
                inChild();
            // The relative names `.stdin`, `.stdout`, `.stderr`, and every relative file argument
            // the tests pass, resolve against the test's folder because of this chdir.
            if (chdir(dir_.c_str()) != 0)
                _exit(127);
            // Each freopen closes the stream's old descriptor before opening, so the file takes
            // the lowest free number, which is the same 0, 1 or 2. execv keeps these descriptors,
            // and the program starts with them already open.
            std::freopen(".stdin", "rb", stdin);
            std::freopen(".stdout", "wb", stdout);
            std::freopen(".stderr", "wb", stderr);
            // The `.stdout` file has already been created, so Finish still finds it, empty. The
            // program itself starts with descriptor 1 closed, as under the shell's ">&-".
            if (closeStandardOutput_)
                close(STDOUT_FILENO);
            // Comes after the file redirections, so the terminal replaces the file on the streams
            // listed. Their `.stdout` or `.stderr` file stays empty, and the text has to be read
            // from the master side instead.
            for (const int stream : terminalStreams_)
                dup2(terminal_.slave, stream);
            // putenv keeps the pointer it is given rather than a copy. The strings of
            // `environment` stay alive in the child until execv copies the environment into the
            // new program. An entry adds a variable or replaces an inherited one of the same name.
            for (const std::string& entry : environment)
                putenv(const_cast<char*>(entry.c_str()));
            // argv[0] is the program's path; the test's arguments follow, and the array ends with
            // the null pointer execv requires.
            std::vector<char*> argv{const_cast<char*>(SERMORA_CLI)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(SERMORA_CLI, argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits for the run Start began and takes what it wrote.
    CliRun Finish(pid_t pid)
    {
        // The fields are filled in this order: wait first, then read the files, since the files
        // are complete only once the child is gone.
        CliRun run;
        int status = 0;
        // Waiting only on `pid` leaves any other child of the test untouched.
        waitpid(pid, &status, 0);
        // A run ended by SIGINT (signal 2) gives 128 + 2 = 130. A run that catches the signal and
        // exits with 130 itself gives the same value.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadFile(dir_ / ".stdout");
        run.err = ReadFile(dir_ / ".stderr");
        // Removing the stream files lets the next run in the same test start clean. It also keeps
        // them out of the NamesIn checks, which expect only the test's own files in the folder.
        for (const char* name : {".stdin", ".stdout", ".stderr"})
            fs::remove(dir_ / name);
        return run;
    }

    // Gives the runs a terminal on the standard streams `streams` (STDOUT_FILENO, STDERR_FILENO).
    void UseTerminal(std::vector<int> streams)
    {
        // ASSERT_EQ inside a void helper only returns from the helper. The test then goes on
        // without a terminal, and its later expectations report the failure.
        ASSERT_EQ(openpty(&terminal_.master, &terminal_.slave, nullptr, nullptr, nullptr), 0);
        // Every run started after this has the listed streams on the terminal, until the test
        // ends.
        terminalStreams_ = std::move(streams);
    }

    // Waits until the runs have written `wanted` to the terminal, and gives back what they wrote
    // up to then.
    std::string TerminalTextWith(std::string_view wanted) const
    {
        // Waits with no time limit: poll gets a timeout of -1. The loop stops only once `wanted`
        // is in the text, or when poll or read fails. The parent keeps its own slave descriptor
        // open, so the child's exit alone does not end the wait.
        std::string text;
        char buffer[4096];
        pollfd ready{terminal_.master, POLLIN, 0};
        // Reads come in chunks of up to 4096 bytes, so the returned text may run past `wanted`.
        // Whatever was read here is used up, and a later TerminalText call does not see it again.
        while (text.find(wanted) == std::string::npos && poll(&ready, 1, -1) > 0) {
            const ssize_t got = read(terminal_.master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // What the runs wrote to the terminal so far.
    std::string TerminalText() const
    {
        // Unlike TerminalTextWith, this never waits. poll gets a timeout of 0, so only bytes
        // already buffered on the master are read. Called after Finish, that is everything the run
        // wrote. Reading drains the buffer: a second call sees only what was written after the
        // first.
        std::string text;
        char buffer[4096];
        pollfd ready{terminal_.master, POLLIN, 0};
        // Checking POLLIN, not just a positive poll result, stops the loop on a hang-up or error
        // event that has no data behind it.
        while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
            const ssize_t got = read(terminal_.master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // Declared before `dir_` because members are initialised in declaration order: `dir_` takes
    // its value from the folder, which must exist first.
    sermora::test::TempFolder folder_{"sermora-cli-test"};
    fs::path dir_ = folder_.Path();
    bool closeStandardOutput_ = false; // start the runs as ">&-" does
    // -1 marks a descriptor that was never opened. Both descriptors live for the whole test and
    // are shared by all of its runs. The destructor closes each opened one once, when the fixture
    // is destroyed.
    struct Terminal {
        int master = -1;
        int slave = -1;
        ~Terminal()
        {
            for (const int fd : {master, slave})
                if (fd >= 0)
                    close(fd);
        }
    } terminal_;
    // Empty unless UseTerminal was called, in which case Start redirects no stream to a terminal.
    std::vector<int> terminalStreams_;
};

// Windows-1251 bytes of a UTF-8 literal, with {S} and {A} standing for the tags of the voices
// "Speech" and "Author".
std::string Text(std::string utf8)
{
    // Every occurrence of each placeholder is replaced; each placeholder is 3 bytes long, hence
    // the 3 in replace. The search starts from the beginning each time, and the loop ends because
    // the inserted tag never contains a placeholder. Example: "{S}— Да." becomes `<voice
    // required="name = Speech">— Да.` before the conversion.
    for (const auto& [placeholder, voice] : {std::pair{"{S}", "Speech"}, std::pair{"{A}", "Author"}}) {
        const std::string tag = std::string("<voice required=\"name = ") + voice + "\">";
        for (std::size_t at; (at = utf8.find(placeholder)) != std::string::npos;)
            utf8.replace(at, 3, tag);
    }
    // The conversion to the program code page comes last, so the tags, being ASCII, and the text
    // are converted together.
    return Utf8ToProgramCodePage(utf8);
}

// Mixes \r\n and bare \n line ends. kTagged shows that every line comes out ending in \r\n. Each
// dialogue stretch opens with the Speech tag, each narration after a dash with the Author tag, and
// every dialogue line closes with an Author tag before its line end. The last line, which holds no
// dash, gets no tag.
const std::string kDialogue = Text("— Привет, — сказал он. — Как дела?\r\n— Хорошо.\r\nОн улыбнулся.\n");
const std::string kTagged = Text("{S}— Привет, {A}— сказал он. {S}— Как дела?{A}\r\n"
                                 "{S}— Хорошо.{A}\r\n"
                                 "Он улыбнулся.\r\n");
const std::vector<std::string> kVoices{"--author", "Author", "--speech", "Speech"};

// The voice options go in front, so a test's own options and file names follow them in the order
// given.
std::vector<std::string> WithVoices(std::vector<std::string> args)
{
    args.insert(args.begin(), kVoices.begin(), kVoices.end());
    return args;
}

// With no file operand and no -o, the text is read from standard input and the tagged text goes to
// standard output. Standard error stays empty on success.
TEST_F(CliTest, ProcessesStandardInputToStandardOutput)
{
    const CliRun run = Run(WithVoices({}), kDialogue);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTagged);
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, DashNamesStandardStreams)
{
    const CliRun run = Run(WithVoices({"-o", "-", "-"}), kDialogue);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTagged);
}

// The names of the standard streams themselves stand for them as "-" does.
class StandardStreamNames : public CliTest,
                            public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(StandardStreamNames, AreTakenAsDash)
{
    // The first of each pair is the output name, the second the input name.
    const auto [output, input] = GetParam();
    const CliRun run = Run(WithVoices({"-o", output, input}), kDialogue);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTagged);
}

// gtest allows only letters, digits and underscores in a test name, so each '/' of the output path
// becomes '_'. For example "/dev/stdout" gives the name "Output_dev_stdout".
INSTANTIATE_TEST_SUITE_P(Names, StandardStreamNames,
                         ::testing::Values(std::pair{"/dev/stdout", "/dev/stdin"},
                                           std::pair{"/dev/fd/1", "/dev/fd/0"},
                                           std::pair{"/proc/self/fd/1", "/proc/self/fd/0"}),
                         [](const auto& row) {
                             std::string name = row.param.first;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return "Output" + name;
                         });

// The streams are used through the descriptors the shell opened, so they work where /proc, in
// which their /dev names end, is missing.
TEST_F(CliTest, StandardStreamsWorkWithoutProc)
{
#ifdef SERMORA_SANITIZED
    // GTEST_SKIP returns from the test body, so the run below is not made in that build.
    GTEST_SKIP() << "the sanitizers' leak checker cannot run without /proc";
#endif
    // A status distinct from the 0, 1 and 2 the program gives in these tests. It tells the parent
    // that the child could not set up the missing /proc, rather than that the program failed.
    constexpr int kCannotRunHere = 125;
    const CliRun run = Run(WithVoices({"-o", "-", "-"}), kDialogue, {}, [] {
        // In the child only: unshare gives it a mount namespace of its own, and making every mount
        // private keeps the unmount from reaching the parent's mounts. MNT_DETACH takes /proc away
        // even while it is in use. Without the privileges for any step, the child exits with
        // kCannotRunHere and the test skips.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || umount2("/proc", MNT_DETACH) != 0)
            _exit(kCannotRunHere);
    });
    if (run.status == kCannotRunHere)
        GTEST_SKIP() << "no process without /proc can be made here";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTagged);
}

TEST_F(CliTest, ProcessesFileIntoOutputFile)
{
    // A file operand and -o: nothing goes to standard output, and the output file holds exactly
    // kTagged.
    WriteFile(dir_ / "book.txt", kDialogue);
    const CliRun run = Run(WithVoices({"-o", "tagged.txt", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(dir_ / "tagged.txt"), kTagged);
}

TEST_F(CliTest, OutputMayReplaceTheInputFile)
{
    WriteFile(dir_ / "book.txt", kDialogue);
    // The output has the input's own name. The expected content shows the whole input was read
    // before the file was replaced.
    const CliRun run = Run(WithVoices({"--output=book.txt", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "book.txt"), kTagged);
}

TEST_F(CliTest, VoiceNamesAreWrittenInTheProgramCodePage)
{
    // Voice names come in as UTF-8 on the command line and go out in Windows-1251. The expected
    // text shows how letters without a code are written: "é" as "e" and the emoji as "?". This run
    // has no WithVoices, so "Ёлка é" is the author and "Смайлик 😀" the speech voice.
    const CliRun run = Run({"--author", "Ёлка é", "--speech", "Смайлик 😀"}, Text("— Да.\n"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Text("<voice required=\"name = Смайлик ?\">— Да.<voice required=\"name = Ёлка e\">\r\n"));
}

TEST_F(CliTest, ShortOptionsWork)
{
    // -a and -s are the short forms of --author and --speech: the output is byte for byte that of
    // the long options.
    const CliRun run = Run({"-a", "Author", "-s", "Speech"}, kDialogue);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTagged);
}

TEST_F(CliTest, BookModeFindsDialogueLineByLine)
{
    // The last line opens with an ellipsis, which the exact mode would take as the dialogue dash
    // of the whole text; the book mode decides each line by its own opening dash, and keeps it.
    const std::string book = Text("– Привет, – сказал он.\n…и ушёл.\n");
    // The exact-mode run is only compared with the book-mode one, to show the two modes differ on
    // this text. Its own output is not checked. Both forms of giving --mode (with "=" and as a
    // separate argument) are used.
    const CliRun exact = Run(WithVoices({"--mode=exact"}), book);
    const CliRun byLine = Run(WithVoices({"--mode", "book"}), book);
    EXPECT_EQ(byLine.status, 0) << byLine.err;
    EXPECT_EQ(byLine.out, Text("{S}– Привет, {A}– сказал он.{A}\r\n…и ушёл.\r\n"));
    EXPECT_NE(exact.out, byLine.out);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput)
{
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with a position of 0 only matches at the start, so this checks that the help begins
    // with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: sermora-cli [OPTION]... [FILE]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("sapi (default),\n                      SAPI 5 XML voice tags"), std::string::npos) << help.out;

    const CliRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "sermora-cli (Sermora) 0.1.0.2\n");
}

// `name` becomes the gtest case name and the printed value. `message` is the expected error text
// between the "sermora-cli: " prefix and the hint line.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// gtest prints a parameter through PrintTo on failure; this prints the case's name instead of the
// bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageTest, RejectsTheCommandLineWithExitTwo)
{
    // book.txt exists and standard input holds text, so a case fails only because of its
    // arguments, never for want of input.
    WriteFile(dir_ / "book.txt", kDialogue);
    const CliRun run = Run(GetParam().args, kDialogue);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("sermora-cli: ") + GetParam().message
                           + "\nTry 'sermora-cli --help' for more information.\n");
    // Cases that name -o out.txt show that a bad command line is rejected before the output file
    // is created.
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

// Each case checks exit status 2, empty standard output and the one-line message followed by the
// --help hint. Several cases name both an output file and an input file, so the error is raised
// even with everything else in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageTest,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--loud"}, "unrecognized option '--loud'"},
        // getopt_long is still inside the group: argv[optind - 1] is the argument before it.
        UsageCase{"UnknownLetterInAGroup", {"-xv"}, "unrecognized option '-x'"},
        UsageCase{"UnknownLetterInAGroupAfterALongOption", {"--mode=book", "-vx"}, "unrecognized option '-x'"},
        UsageCase{"MissingArgument", {"--author"}, "option '--author' requires an argument"},
        UsageCase{"MissingArgumentOfAnAbbreviation", {"--spe"}, "option '--speech' requires an argument"},
        UsageCase{"MissingArgumentInAGroup", {"-va"}, "option '-a' requires an argument"},
        UsageCase{"ArgumentOfAnOptionWithout", {"--verbose=yes"}, "option '--verbose' doesn't allow an argument"},
        UsageCase{"AmbiguousAbbreviation", {"--ver"},
                  "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
        UsageCase{"UnknownMode", {"--mode", "fast"}, "invalid mode 'fast' (use exact or book)"},
        UsageCase{"TwoInputFiles", {"-o", "out.txt", "book.txt", "book.txt"}, "extra operand 'book.txt'"},
        UsageCase{"LineBreakInVoiceName", {"--author", "A\nB", "-o", "out.txt", "book.txt"},
                  "the voice name of --author holds a control character"},
        UsageCase{"InvalidUtf8VoiceName", {"--speech", "\xff\xfe", "-o", "out.txt", "book.txt"},
                  "the voice name of --speech is not valid UTF-8"},
        UsageCase{"UnknownFormat", {"--format", "html"},
                  "invalid format 'html' (use sapi, ssml, wav, flac, ogg, opus, mp3 or m4b)"},
        UsageCase{"UnknownSplit", {"--format=ogg", "--split=pages", "-o", "out"},
                  "invalid split 'pages' (use chapters or none)"},
        UsageCase{"SplitOfText", {"--format=ssml", "--split=chapters", "-o", "out"},
                  "--split=chapters goes with a sound --format (wav, flac, ogg, opus, mp3 or m4b)"},
        UsageCase{"SplitWithoutFolder", {"--format=ogg", "--split=chapters"},
                  "--split=chapters writes into a folder: name it with --output"},
        UsageCase{"NoJobs", {"--jobs=0"}, "invalid number of jobs '0' (use 1 to 1000)"},
        UsageCase{"JobsNotANumber", {"-j", "2x"}, "invalid number of jobs '2x' (use 1 to 1000)"},
        UsageCase{"BitrateTooLow", {"--format=m4b", "--bitrate=7"}, "invalid bitrate '7' (use 8 to 320, in kb/s)"},
        UsageCase{"BitrateTooHigh", {"--format=mp3", "--bitrate=99999999999"},
                  "invalid bitrate '99999999999' (use 8 to 320, in kb/s)"},
        UsageCase{"BitrateOfFlac", {"--format=flac", "--bitrate=64"}, "--bitrate goes with --format m4b, ogg, opus or mp3"},
        UsageCase{"BitrateOfText", {"--bitrate=64"}, "--bitrate goes with --format m4b, ogg, opus or mp3"},
        UsageCase{"NegativeJobs", {"-j", "-1"}, "invalid number of jobs '-1' (use 1 to 1000)"},
        UsageCase{"UnknownInputFormat", {"--input-format=pdf"},
                  "invalid input format 'pdf' (use text, fb2, epub or auto)"},
        UsageCase{"UnknownEncoding", {"--encoding=latin1"}, "invalid encoding 'latin1' (use cp1251, utf-8, koi8-r or auto)"},
        UsageCase{"AutoOutputEncoding", {"--output-encoding=auto"},
                  "invalid output encoding 'auto' (use cp1251, utf-8 or koi8-r)"},
        UsageCase{"SsmlInKoi8r", {"--format=ssml", "--output-encoding=koi8-r", "-o", "out.txt", "book.txt"},
                  "SSML is always written in UTF-8: --format=ssml takes no other --output-encoding"},
        UsageCase{"SpeakerVoicesInTheExactMode", {"--male=Male", "-o", "out.txt", "book.txt"},
                  "--male, --female and --voice-for go with --mode=book"},
        UsageCase{"SpeakerVoicesWithListNames", {"--mode=book", "--female=Female", "--list-names", "book.txt"},
                  "--male, --female and --voice-for go with --mode=book"},
        UsageCase{"VoiceForWithoutVoice", {"--mode=book", "--voice-for=Наташа"},
                  "invalid --voice-for 'Наташа' (use NAME=VOICE)"},
        UsageCase{"VoiceForWithoutName", {"--mode=book", "--voice-for==ru"}, "invalid --voice-for '=ru' (use NAME=VOICE)"},
        UsageCase{"VoiceForNameOutsideTheCodePage", {"--mode=book", "--voice-for=Zoë=ru"},
                  "the name 'Zoë' of --voice-for has a letter that Windows-1251 lacks"},
        UsageCase{"VoiceForTwice", {"--mode=book", "--voice-for=Наташа=ru", "--voice-for=НАТАША=en"},
                  "--voice-for gives 'НАТАША' a voice twice"},
        UsageCase{"NamesForNothing", {"--mode=book", "--names=names.txt", "book.txt"},
                  "--names goes with --list-names, --male, --female or --voice-for"},
        UsageCase{"NamesAndTextFromStandardInput", {"--list-names", "--names=-"},
                  "--names cannot read standard input: the text does"},
        UsageCase{"CorrectionsWithListNames", {"--list-names", "--corrections=c.txt", "book.txt"},
                  "--corrections goes with processing, not with --list-names"},
        UsageCase{"CorrectionsAndTextFromStandardInput", {"--corrections=-"},
                  "--corrections cannot read standard input: the text or the names do"}),
    sermora::test::CaseName());

// Exit status 1 marks a failure at run time, as against the 2 of a bad command line. The relative
// name "missing.txt" is reported as a full path. out.txt keeps "old", so the output was never
// replaced.
TEST_F(CliTest, MissingInputFailsWithFullPathAndWritesNothing)
{
    WriteFile(dir_ / "out.txt", "old");
    const CliRun run = Run(WithVoices({"-o", "out.txt", "missing.txt"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: Cannot open file \"" + (dir_ / "missing.txt").string()
                           + "\". No such file or directory.\n");
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
}

// A UTF-8 literal with {S} and {A} standing for the tags of the voices "Speech" and "Author".
std::string Utf8Text(std::string utf8)
{
    // The same placeholder replacement as Text, but the result stays UTF-8. It is used where the
    // output is UTF-8 or where the expected bytes are given as written.
    for (const auto& [placeholder, voice] : {std::pair{"{S}", "Speech"}, std::pair{"{A}", "Author"}}) {
        const std::string tag = std::string("<voice required=\"name = ") + voice + "\">";
        for (std::size_t at; (at = utf8.find(placeholder)) != std::string::npos;)
            utf8.replace(at, 3, tag);
    }
    return utf8;
}

TEST_F(CliTest, ReadsAndWritesUtf8KeepingCharactersWindows1251Lacks)
{
    // The input is read as UTF-8, and characters that Windows-1251 lacks come back unchanged in
    // the UTF-8 output. Only the tags and the \r\n line end are added.
    const CliRun run = Run(WithVoices({"--encoding=utf-8"}), "— Café, — сказал он. — Приве\xCC\x81т 😀!\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8Text("{S}— Café, {A}— сказал он. {S}— Приве\xCC\x81т 😀!{A}\r\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, TellsTheEncodingItFoundAndWritesInIt)
{
    const std::string koi8 = "\x2d\x20\xe4\xc1\x2c\x20\x2d\x20\xd3\xcb\xc1\xda\xc1\xcc\x20\xcf\xce\x2e\n"; // - Да, - сказал он.
    // --encoding=auto with -v: the program reports on standard error the encoding it detected, and
    // the output is written in that same encoding. The expected output is the input's bytes with
    // ASCII tags added.
    const CliRun run = Run(WithVoices({"--encoding=auto", "-v"}), koi8);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8Text("{S}\x2d\x20\xe4\xc1\x2c\x20{A}\x2d\x20\xd3\xcb\xc1\xda\xc1\xcc\x20\xcf\xce\x2e{A}\r\n"));
    EXPECT_EQ(run.err, "sermora-cli: input encoding: KOI8-R (not UTF-8; its letters read as Russian in KOI8-R "
                       "better than in Windows-1251)\nsermora-cli: output encoding: KOI8-R\n");

    // --output-encoding overrides the detected encoding for the output only. The same KOI8-R input
    // now comes out as UTF-8 text.
    const CliRun utf8 = Run(WithVoices({"--encoding", "auto", "--output-encoding", "utf-8"}), koi8);
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(utf8.out, Utf8Text("{S}— Да, {A}— сказал он.{A}\r\n"));
}

TEST_F(CliTest, DefaultEncodingIsWindows1251AndCanBeReEncoded)
{
    // Without --encoding the input is read as Windows-1251. --output-encoding=utf-8 then
    // re-encodes the whole tagged text.
    const CliRun run = Run(WithVoices({"--output-encoding=utf-8"}), kDialogue);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8Text("{S}— Привет, {A}— сказал он. {S}— Как дела?{A}\r\n{S}— Хорошо.{A}\r\nОн улыбнулся.\r\n"));
}

TEST_F(CliTest, WritesSsml)
{
    // The file is UTF-8; --encoding=auto is what lets it be read as such.
    WriteFile(dir_ / "book.txt", "Он вошёл.\n— Привет, — сказал он.\n");
    const CliRun run = Run(WithVoices({"--format=ssml", "--encoding=auto", "-o", "book.ssml", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The SSML carries a UTF-8 XML declaration and \r\n line ends. Each stretch is wrapped in a
    // voice element, and a 600 ms break follows the narrative paragraph but not the last one.
    EXPECT_EQ(ReadFile(dir_ / "book.ssml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"ru-RU\">\r\n"
              "<voice name=\"Author\">Он вошёл.</voice><break time=\"600ms\"/>\r\n"
              "<voice name=\"Speech\">— Привет, </voice><voice name=\"Author\">— сказал он.</voice>\r\n"
              "</speak>\r\n");
}

// ---- The voices of speakers ----------------------------------------------------------------

const std::string kSpeakers = Text("— Пойдём, — сказал Павел.\r\n— Иду, — ответила Наташа.\r\n— Да?\r\n");

// Windows-1251 bytes of `utf8` with the tags of the voices "Male", "Female" and "Own" too.
std::string SpeakersText(std::string utf8)
{
    // Replaces {M}, {F} and {O} with tags for "Male", "Female" and "Own", then hands the text to
    // Text, which replaces {S} and {A} and converts to Windows-1251. Example: "{M}— Да?{A}" gets a
    // Male tag in front and an Author tag at the end.
    for (const auto& [placeholder, voice] : {std::pair{"{M}", "Male"}, std::pair{"{F}", "Female"}, std::pair{"{O}", "Own"}})
        for (std::size_t at; (at = utf8.find(placeholder)) != std::string::npos;)
            utf8.replace(at, 3, std::string("<voice required=\"name = ") + voice + "\">");
    return Text(utf8);
}

TEST_F(CliTest, GivesMenWomenAndCharactersTheirVoices)
{
    // In book mode the speaker's gender decides the voice. The expected output gives Павел's line
    // the Male voice and Наташа's the Female one. The third line, which has no attribution, also
    // gets Male.
    const CliRun run = Run(WithVoices({"--mode=book", "--male=Male", "--female=Female"}), kSpeakers);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, SpeakersText("{M}— Пойдём, {A}— сказал Павел.{A}\r\n{F}— Иду, {A}— ответила Наташа.{A}\r\n"
                                    "{M}— Да?{A}\r\n"));

    // "павел" in lower case matches "Павел" in the text. --voice-for takes precedence over gender,
    // so Павел's lines use "Own", even with no --male given.
    const CliRun own = Run(WithVoices({"--mode=book", "--female=Female", "--voice-for=павел=Own"}), kSpeakers);
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out, SpeakersText("{O}— Пойдём, {A}— сказал Павел.{A}\r\n{F}— Иду, {A}— ответила Наташа.{A}\r\n"
                                    "{O}— Да?{A}\r\n"));
}

// SSML names a speaker's voice as it names the speech voice, as espeak-ng selects it.
TEST_F(CliTest, NamesTheSpeakersVoicesInSsmlAsTheSpeechVoice)
{
    // The two runs differ only in which option carries "Russian+female1": --speech in the first,
    // --female in the second. Equal output shows that a speaker voice is written in the SSML under
    // the same name as the speech voice.
    const CliRun speech = Run({"--mode=book", "--format=ssml", "--author=Author", "--speech=Russian+female1"},
                              Text("— Иду, — ответила она.\n"));
    const CliRun female = Run({"--mode=book", "--format=ssml", "--author=Author", "--speech=Speech",
                               "--female=Russian+female1"},
                              Text("— Иду, — ответила она.\n"));
    EXPECT_EQ(female.status, 0) << female.err;
    EXPECT_EQ(female.out, speech.out);
}

TEST_F(CliTest, ListsTheNamesFoundAndReadsThemBackCorrected)
{
    WriteFile(dir_ / "book.txt", kSpeakers + Text("— Ну, — сказал Павел.\r\n"));
    // --list-names writes one line per name: the name, its gender letter and its count, separated
    // by tabs. Павел counts 2 because of the added line.
    const CliRun listed = Run({"--list-names", "book.txt"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Павел\tм\t2\nНаташа\tж\t1\n");

    // "?" marks a name whose gender is left open. With --names, --list-names writes the list as
    // read back, to the -o file, so standard output stays empty.
    WriteFile(dir_ / "names.txt", "Павел\tм\t2\nНаташа\t?\t1\n");
    const CliRun corrected = Run({"--list-names", "--names=names.txt", "-o", "list.txt", "book.txt"});
    EXPECT_EQ(corrected.status, 0) << corrected.err;
    EXPECT_EQ(corrected.out, "");
    EXPECT_EQ(ReadFile(dir_ / "list.txt"), "Павел\tм\t2\nНаташа\t?\t1\n");

    // Left unsorted, Наташа speaks with the speech voice.
    const CliRun run = Run(WithVoices({"--mode=book", "--male=Male", "--female=Female", "--names=names.txt", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, SpeakersText("{M}— Пойдём, {A}— сказал Павел.{A}\r\n{S}— Иду, {A}— ответила Наташа.{A}\r\n"
                                    "{M}— Да?{A}\r\n{M}— Ну, {A}— сказал Павел.{A}\r\n"));
}

TEST_F(CliTest, NamesThatCannotBeTakenFailNamingTheLineAndWriteNothing)
{
    // The second line's gender is none of the three allowed values. The error names that line and
    // the full path of the file, the status is 1, and out.txt is never created.
    WriteFile(dir_ / "names.txt", "Павел\tм\nНаташа\tженщина\n");
    const CliRun run = Run(WithVoices({"--mode=book", "--male=Male", "--names=names.txt", "-o", "out.txt"}), kSpeakers);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: Cannot read names \"" + (dir_ / "names.txt").string() +
                           "\": line 2: the gender is to be \"м\", \"ж\" or \"?\"\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

    // A list without end is read no further than a list may be long.
    const CliRun endless = Run({"--list-names", "--names=/dev/zero"}, kSpeakers);
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, "sermora-cli: Cannot read names \"/dev/zero\": the list is larger than 1048576 bytes.\n");
}

// The corrections file of `text`, in `mode`, with the lines of `corrections` after its head.
std::string CorrectionsOf(const std::string& text, const std::string& mode, const std::string& corrections)
{
    // Decodes `text` as Windows-1251, as the program does by default, so the hash matches the one
    // the program computes for the same book.
    const sermora::DecodedText decoded =
        sermora::DecodeText(sermora::test::ContentOf(text), sermora::TextEncoding::Windows1251);
    // 16 hex digits of the 64-bit hash plus the terminating NUL make 17 bytes. "%016llx" pads with
    // zeros, so a hash of 0x1f is written as "000000000000001f".
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(sermora::TextHash(decoded)));
    // The head takes three lines: the format line, the text hash and the mode. Correction lines
    // follow from the fourth line on.
    return "sermora-corrections 1\ntext " + std::string(hash) + "\nmode " + mode + "\n" + corrections;
}

TEST_F(CliTest, CorrectionsGiveTheirStretchesTheirVoices)
{
    WriteFile(dir_ / "book.txt", kSpeakers);
    // The expected output shows each line's effect. In paragraph 1 the attribution stretch turns
    // Female, paragraph 2's speech turns Male, and paragraph 3's speech becomes Author.
    WriteFile(dir_ / "c.txt", CorrectionsOf(kSpeakers, "book", "1 12 female\n2 0 male\n3 3 author\n"));
    const CliRun run = Run(WithVoices({"--mode=book", "--male=Male", "--female=Female", "--corrections=c.txt", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, SpeakersText("{M}— Пойдём, {F}— сказал Павел.{A}\r\n{M}— Иду, {A}— ответила Наташа.{A}\r\n"
                                    "{A}— Да?{A}\r\n"));
}

struct RefusedCorrectionsCase {
    const char* name;
    // A value starting with "{HEAD}" has that 6-byte placeholder replaced by the head made for
    // kSpeakers in book mode. "/dev/zero" is used as the file itself.
    std::string corrections; // the file, {HEAD} for the head of the book's own
    std::string reason;
};

class CliRefusedCorrectionsTest : public CliTest, public ::testing::WithParamInterface<RefusedCorrectionsCase> {};

TEST_P(CliRefusedCorrectionsTest, FailWithTheReasonAndWriteNothing)
{
    WriteFile(dir_ / "book.txt", kSpeakers);
    std::string corrections = GetParam().corrections;
    // substr(6) drops the "{HEAD}" placeholder and keeps the correction lines that follow it.
    if (corrections.starts_with("{HEAD}"))
        corrections = CorrectionsOf(kSpeakers, "book", corrections.substr(6));
    // A file without end is read no further than corrections may be long.
    const fs::path file = corrections == "/dev/zero" ? fs::path(corrections) : dir_ / "c.txt";
    if (file != "/dev/zero")
        WriteFile(file, corrections);
    const CliRun run = Run(WithVoices({"--mode=book", "--corrections=" + file.string(), "-o", "out.txt", "book.txt"}));
    EXPECT_EQ(run.status, 1);
    const std::string head = "sermora-cli: Cannot take corrections \"" + file.string() + "\": ";
    // Only the start and the end of the message are checked. The middle may hold details such as
    // hashes, which is why the ChangedText reason begins with a closing parenthesis.
    EXPECT_TRUE(run.err.starts_with(head)) << run.err;
    EXPECT_TRUE(run.err.ends_with(GetParam().reason + ".\n")) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliRefusedCorrectionsTest,
    ::testing::Values(
        RefusedCorrectionsCase{"ChangedText", CorrectionsOf(kSpeakers + Text("— Ну.\r\n"), "book", "1 0 male\n"),
                               "): the text has changed"},
        RefusedCorrectionsCase{"OtherMode", CorrectionsOf(kSpeakers, "exact", "1 0 male\n"),
                               "they were made in the exact mode, not in the book mode"},
        RefusedCorrectionsCase{"BadLine", "{HEAD}1 0 male\n0 3 female\n", "line 5: paragraphs are counted from 1"},
        RefusedCorrectionsCase{"PastTheText", "{HEAD}9 0 male\n", "paragraph 9 is past the end of the text, which has 3"},
        RefusedCorrectionsCase{"Endless", "/dev/zero", "the file is larger than 8388608 bytes"}),
    sermora::test::CaseName());

TEST_F(CliTest, WritesTheSpokenTextWithItsPausesAndLexicon)
{
    WriteFile(dir_ / "book.txt", "ГЛАВА XII\nЭто было в 1812 году, и ЦСКА стоял.\nКонец.\n");
    WriteFile(dir_ / "words.txt", "# произношения\nЦСКА=цэ эс ка\n");
    // Pauses are given in seconds and come out in milliseconds: heading=1.5 gives a 1500 ms break
    // and paragraph=0.4 a 400 ms one. The lexicon file has a "#" comment line and one
    // WORD=PRONUNCIATION entry.
    const CliRun run = Run(WithVoices({"--format=ssml", "--encoding=utf-8", "--pause=heading=1.5,paragraph=0.4",
                                       "--lexicon=words.txt", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The SSML replaces the Roman numeral and the year with their spoken forms through <sub
    // alias>. The lexicon entry appears the same way for ЦСКА.
    EXPECT_NE(run.out.find("ГЛАВА <sub alias=\"двенадцатая\">XII</sub></voice><break time=\"1500ms\"/>"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("<sub alias=\"тысяча восемьсот двенадцатом\">1812</sub> году, и "
                           "<sub alias=\"цэ эс ка\">ЦСКА</sub> стоял.</voice><break time=\"400ms\"/>"),
              std::string::npos)
        << run.out;
}

TEST_F(CliTest, SpokenAsksForTheSpokenTextInSapiTags)
{
    // Without --spoken the SAPI text keeps "т. е." as written. The input has no dash, so neither
    // run adds a voice tag.
    const CliRun printed = Run(WithVoices({"--output-encoding=utf-8"}), Utf8ToProgramCodePage("Это т. е. всё.\nКонец.\n"));
    EXPECT_EQ(printed.out, "Это т. е. всё.\r\nКонец.\r\n");
    const CliRun spoken =
        Run(WithVoices({"--spoken", "--output-encoding=utf-8"}), Utf8ToProgramCodePage("Это т. е. всё.\nКонец.\n"));
    EXPECT_EQ(spoken.status, 0) << spoken.err;
    // With --spoken the abbreviation is expanded and a 600 ms silence follows the first paragraph.
    // The last paragraph has none.
    EXPECT_EQ(spoken.out, "Это то есть всё.<silence msec=\"600\"/>\r\nКонец.\r\n");
}

struct SpokenOptionCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Only the start is compared, since the rest of some messages holds paths or details.
    std::string message; // the start of what standard error says
};

class SpokenOptionError : public CliTest, public ::testing::WithParamInterface<SpokenOptionCase> {};

TEST_P(SpokenOptionError, FailsAndWritesNothing)
{
    WriteFile(dir_ / "book.txt", "Текст.\n");
    // The second line of bad.txt has no "=", making the lexicon file unreadable.
    WriteFile(dir_ / "bad.txt", "замок=замо+к\nзамок\n");
    WriteFile(dir_ / "out.txt", "old");
    std::vector<std::string> args = GetParam().args;
    // The input options, the output and the book go after the case's own options. Every case
    // therefore has an existing out.txt holding "old", which must survive.
    args.insert(args.end(), {"--encoding=utf-8", "-o", "out.txt", "book.txt"});
    const CliRun run = Run(WithVoices(args));
    // Status 2 for a malformed option value, 1 for a file that cannot be opened or read.
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_TRUE(run.err.starts_with(GetParam().message)) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
}

// Two suites share this fixture and test; their prefixes, Options and Prosody, keep the case names
// apart.
INSTANTIATE_TEST_SUITE_P(
    Options, SpokenOptionError,
    ::testing::Values(
        SpokenOptionCase{"UnknownPause", {"--pause=title=1"}, 2, "sermora-cli: invalid pause 'title=1'"},
        SpokenOptionCase{"PauseTooLong", {"--pause=heading=60"}, 2, "sermora-cli: invalid seconds in 'heading=60'"},
        SpokenOptionCase{"MissingLexicon", {"--lexicon=missing.txt"}, 1, "sermora-cli: Cannot open file \""},
        SpokenOptionCase{"BadLexiconLine", {"--format=ssml", "--lexicon=bad.txt"}, 1,
                         "sermora-cli: Cannot read lexicon \""}),
    sermora::test::CaseName());

// The percent ranges differ: 50 to 250 for --rate, 50 to 200 for --pitch. The voices a value may
// name are author, speech, male and female, and each at most once per option.
INSTANTIATE_TEST_SUITE_P(
    Prosody, SpokenOptionError,
    ::testing::Values(
        SpokenOptionCase{"RateNotANumber", {"--rate=fast"}, 2,
                         "sermora-cli: invalid percentage in 'fast' (use 50 to 250) in --rate\n"},
        SpokenOptionCase{"RateTooHigh", {"--format=ssml", "--rate=author=300"}, 2,
                         "sermora-cli: invalid percentage in 'author=300' (use 50 to 250) in --rate\n"},
        SpokenOptionCase{"PitchTooLow", {"--pitch=speech=20"}, 2,
                         "sermora-cli: invalid percentage in 'speech=20' (use 50 to 200) in --pitch\n"},
        SpokenOptionCase{"PitchOfAnUnknownVoice", {"--pitch=narrator=90"}, 2,
                         "sermora-cli: invalid voice 'narrator' (use PERCENT for every voice, or author, "
                         "speech, male or female=PERCENT) in --pitch\n"},
        SpokenOptionCase{"RateGivenTwice", {"--rate=110,author=90,author=80"}, 2,
                         "sermora-cli: the voice 'author' is given twice in --rate\n"}),
    sermora::test::CaseName());

TEST_F(CliTest, WritesTheVoicesRatesAndPitchesInSsml)
{
    WriteFile(dir_ / "book.txt", "Он вошёл.\n— Привет, — сказал он.\n");
    // A bare --rate 150 sets every voice. The later --rate=author=90 then changes the author
    // alone, so repeated --rate options add up rather than replace one another. --pitch speech=120
    // is written as "+20%".
    const CliRun run = Run(WithVoices({"--format=ssml", "--encoding=auto", "--rate", "150", "--pitch", "speech=120",
                                       "--rate=author=90", "-o", "book.ssml", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "book.ssml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"ru-RU\">\r\n"
              "<voice name=\"Author\"><prosody rate=\"90%\">Он вошёл.</prosody></voice><break time=\"600ms\"/>\r\n"
              "<voice name=\"Speech\"><prosody rate=\"150%\" pitch=\"+20%\">— Привет, </prosody></voice>"
              "<voice name=\"Author\"><prosody rate=\"90%\">— сказал он.</prosody></voice>\r\n"
              "</speak>\r\n");
}

// A rate and a pitch at the voices' own, and any in SAPI tags, which carry neither, change no byte.
TEST_F(CliTest, RatesAndPitchesOfTheirOwnChangeNothing)
{
    WriteFile(dir_ / "book.txt", kDialogue);
    // Three formats: SSML, SAPI with --spoken, and plain SAPI (the empty list). For each, a rate
    // and pitch of 100 must leave the output byte for byte as without them.
    for (const std::vector<std::string>& format : {std::vector<std::string>{"--format=ssml"},
                                                    std::vector<std::string>{"--format=sapi", "--spoken"},
                                                    std::vector<std::string>{}}) {
        std::vector<std::string> plain = format;
        plain.push_back("book.txt");
        std::vector<std::string> atTheirOwn = format;
        atTheirOwn.insert(atTheirOwn.end(), {"--rate=100", "--pitch=author=100,speech=100", "book.txt"});
        const CliRun without = Run(WithVoices(plain));
        const CliRun with = Run(WithVoices(atTheirOwn));
        EXPECT_EQ(with.status, 0) << with.err;
        EXPECT_EQ(with.out, without.out);
        // Only the SSML entry has exactly one element, so this picks the two SAPI runs. For them
        // even rate 150 and pitch 70 change no byte, since SAPI tags carry neither.
        if (format.size() != 1) {
            std::vector<std::string> changed = format;
            changed.insert(changed.end(), {"--rate=150", "--pitch=70", "book.txt"});
            EXPECT_EQ(Run(WithVoices(changed)).out, without.out);
        }
    }
}

// A FictionBook in Windows-1251, zipped, whose title opens with a dash.
const std::string kZippedBook = sermora::test::ZipBuilder()
                                    .Add("book.fb2", sermora::test::Fb2Of("<section><title><p>— Глава —</p></title>"
                                                                          "<p>— Да, — сказал он.</p></section>",
                                                                          "", "windows-1251"))
                                    .Bytes();

TEST_F(CliTest, ReadsABookFromStandardInputTellingItsFormat)
{
    // "-" reads the book from standard input. The zip and the FictionBook inside it are recognised
    // from the bytes alone, and -v reports the input and output encodings.
    const CliRun run = Run(WithVoices({"--mode=book", "-v", "-"}), kZippedBook);
    EXPECT_EQ(run.status, 0) << run.err;
    // The title in the book's own dash-led line is read as narration (Author), not as speech.
    EXPECT_EQ(run.out, Utf8Text("{A}— Глава —\r\n{S}— Да, {A}— сказал он.{A}\r\n"));
    EXPECT_EQ(run.err, "sermora-cli: input encoding: UTF-8 (FictionBook 2 in windows-1251 in a zip archive)\n"
                       "sermora-cli: output encoding: UTF-8\n");
}

TEST_F(CliTest, InputFormatOverridesWhatTheContentTells)
{
    WriteFile(dir_ / "book.txt", kZippedBook);
    // --input-format=epub makes the program read the zipped FictionBook as EPUB. That fails with
    // status 1 for lack of the EPUB container file, and out.txt is not created.
    const CliRun asEpub = Run(WithVoices({"--input-format=epub", "-o", "out.txt", "book.txt"}));
    EXPECT_EQ(asEpub.status, 1);
    EXPECT_EQ(asEpub.err, "sermora-cli: Cannot read book \"" + (dir_ / "book.txt").string()
                              + "\": its archive holds no META-INF/container.xml.\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

    const std::string fb2 = sermora::test::Fb2Of("<p>Да</p>");
    WriteFile(dir_ / "book.fb2", fb2);
    // --input-format=text reads the FictionBook's markup as plain text.
    const CliRun asText = Run(WithVoices({"--input-format=text", "--mode=book", "--encoding=utf-8", "book.fb2"}));
    EXPECT_EQ(asText.status, 0) << asText.err;
    // Only the first line is compared: as text, the file's first line comes through unchanged into
    // the output.
    EXPECT_EQ(asText.out.substr(0, fb2.find('\n')), fb2.substr(0, fb2.find('\n')));
}

TEST_F(CliTest, WarnsOfWhatItMendedInABook)
{
    WriteFile(dir_ / "book.fb2", "<FictionBook><body><p>Раз <emphasis>два</p></body></FictionBook>");
    // The book's tags do not match. The program still reads the text, succeeds, and writes one
    // warning per problem on standard error.
    const CliRun run = Run(WithVoices({"--mode=book", "book.fb2"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8Text("{A}Раз два\r\n"));
    EXPECT_EQ(run.err, "sermora-cli: warning: line 1: Opening and ending tag mismatch: emphasis line 1 and p\n"
                       "sermora-cli: warning: line 1: Opening and ending tag mismatch: p line 1 and body\n"
                       "sermora-cli: warning: line 1: Opening and ending tag mismatch: body line 1 and FictionBook\n"
                       "sermora-cli: warning: line 1: the document ends before its elements do\n");
}

TEST_F(CliTest, TextNotInTheGivenEncodingFailsAndWritesNothing)
{
    WriteFile(dir_ / "out.txt", "old");
    // kDialogue is Windows-1251 bytes, not valid UTF-8, so the run fails with status 1 and names
    // the first bad line. out.txt keeps "old".
    const CliRun run = Run(WithVoices({"--encoding=utf-8", "-o", "out.txt"}), kDialogue);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: Line 1 is not valid UTF-8.\n");
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");

    // "ë" has no code in KOI8-R: the run fails naming the character, its code point and its line,
    // and out.txt again keeps "old".
    const CliRun koi8 = Run(WithVoices({"--encoding=utf-8", "--output-encoding=koi8-r", "-o", "out.txt"}), "— Да, Zoë.\n");
    EXPECT_EQ(koi8.status, 1);
    EXPECT_EQ(koi8.err, "sermora-cli: The character \"ë\" (U+00EB) in line 1 has no code in KOI8-R.\n");
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
}

// ---- A closed standard output --------------------------------------------------------------

struct ClosedOutputCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const ClosedOutputCase& c, std::ostream* os) { *os << c.name; }

class CliClosedOutputTest : public CliTest, public ::testing::WithParamInterface<ClosedOutputCase> {};

TEST_P(CliClosedOutputTest, SaysSoAndFails)
{
    // Set before Run, so this run starts with descriptor 1 closed. Every case would write to
    // standard output, and each fails with status 1 and one line on standard error.
    closeStandardOutput_ = true;
    const CliRun run = Run(GetParam().args, kDialogue);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: standard output is closed\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliClosedOutputTest,
                         ::testing::Values(ClosedOutputCase{"Processing", WithVoices({})},
                                           ClosedOutputCase{"ProcessingToDash", WithVoices({"-o", "-"})},
                                           ClosedOutputCase{"Help", {"--help"}},
                                           ClosedOutputCase{"Version", {"--version"}},
                                           ClosedOutputCase{"ListVoices", {"--list-voices"}}),
                         sermora::test::CaseName());

TEST_F(CliTest, SavesToAFileWithStandardOutputClosed)
{
    closeStandardOutput_ = true;
    // With -o naming a file, the closed standard output is never used, and the run succeeds.
    const CliRun run = Run(WithVoices({"-o", "tagged.txt"}), kDialogue);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "tagged.txt"), kTagged);
}

// ---- A NUL that ends the text --------------------------------------------------------------

struct NulCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string warning;
};

void PrintTo(const NulCase& c, std::ostream* os) { *os << c.name; }

class CliNulTest : public CliTest, public ::testing::WithParamInterface<NulCase> {};

TEST_P(CliNulTest, WarnsWhereTheTextEndsAndGoesOn)
{
    // The NUL cuts the text short but is not fatal: status 0, and standard error holds exactly the
    // expected warnings.
    const CliRun run = Run(WithVoices(GetParam().args), GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, GetParam().warning);
}

// `offset` is where the NUL is, `unread` counts the bytes from the NUL to the end of the file, NUL
// included, and `share` is the percentage as the program prints it.
std::string CutWarning(std::size_t offset, std::size_t unread, const std::string& share)
{
    // Example from InWindows1251Text: "— Да.\r\nab" is 9 bytes in Windows-1251, so the NUL is at
    // offset 9. The NUL and "cd\r\n" make 5 unread bytes out of 14, and 5/14 = 35.7 %, printed
    // "35%". The share is rounded down.
    return "sermora-cli: warning: a NUL at offset " + std::to_string(offset) + " ends the text; the last "
           + std::to_string(unread) + " bytes of the file (" + share + ") are not read\n";
}

std::string LookAlikeWarning(const std::string& encoding)
{
    return "sermora-cli: warning: the file looks like " + encoding + "; try '--encoding auto'\n";
}

// 20 characters, so 40 bytes in UTF-16LE. The NUL is at offset 3, leaving 37 unread, and 37/40 =
// 92.5 %, printed "92%".
const std::string kUtf16Line = FromUtf8("— Да, — сказал он.\r\n", TextEncoding::Utf16LE);

// Whole copies of kDialogue are added until the text reaches 1000 bytes, and the NUL is the last
// byte. One unread byte out of more than 1000 is under 1 %, hence "less than 1%".
std::string LongTextEndingInNul()
{
    std::string text;
    while (text.size() < 1000)
        text += kDialogue;
    return text + '\0';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliNulTest,
    ::testing::Values(
        NulCase{"InWindows1251Text", {}, Text("— Да.\r\nab") + "\0cd\r\n"s, CutWarning(9, 5, "35%")},
        NulCase{"AtTheStart", {}, "\0abc"s, CutWarning(0, 4, "100%")},
        NulCase{"LastByteOfALongText", {}, LongTextEndingInNul(),
                CutWarning(LongTextEndingInNul().size() - 1, 1, "less than 1%")},
        // The space after the dash is 20 00.
        NulCase{"Utf16WithoutMarkReadAsWindows1251", {}, kUtf16Line,
                CutWarning(3, kUtf16Line.size() - 3, "92%") + LookAlikeWarning("UTF-16LE")},
        NulCase{"Utf16WithoutMarkReadAsUtf8", {"--encoding=utf-8"}, kUtf16Line,
                CutWarning(3, kUtf16Line.size() - 3, "92%") + LookAlikeWarning("UTF-16LE")},
        NulCase{"Utf16BEWithMarkReadAsWindows1251", {}, "\xFE\xFF" + FromUtf8("— Да.\n", TextEncoding::Utf16BE),
                CutWarning(4, 10, "71%") + LookAlikeWarning("UTF-16BE")},
        NulCase{"Utf32WithMarkReadAsWindows1251", {}, "\xFF\xFE\0\0"s + FromUtf8("Да", TextEncoding::Utf32LE),
                CutWarning(2, 10, "83%") + LookAlikeWarning("UTF-32LE")},
        // Read as UTF-16, the NUL is a character of the text, and only it ends the text.
        NulCase{"NulCharacterInUtf16", {"--encoding=auto"}, "\xFF\xFE" "a\0\0\0b\0"s, CutWarning(4, 4, "50%")}),
    sermora::test::CaseName());

TEST_F(CliTest, ReadsUtf32WithAByteOrderMark)
{
    // The length 4 is needed: built from the literal alone, the string would stop at the first NUL
    // byte.
    const std::string mark("\xFF\xFE\0\0", 4);
    const CliRun run =
        Run(WithVoices({"--encoding=auto", "-v"}), mark + FromUtf8("— Да, — сказал он.\n", TextEncoding::Utf32LE));
    EXPECT_EQ(run.status, 0) << run.err;
    // The output keeps the input's byte-order mark and its UTF-32LE encoding, and -v reports both.
    EXPECT_EQ(run.out, mark + FromUtf8(Utf8Text("{S}— Да, {A}— сказал он.{A}\r\n"), TextEncoding::Utf32LE));
    EXPECT_EQ(run.err, "sermora-cli: input encoding: UTF-32LE (byte-order mark)\n"
                       "sermora-cli: output encoding: UTF-32LE\n");
}

TEST_F(CliTest, DefaultVoicesNeedTheSpeechService)
{
    // Without both names the first installed voice is used; with no speech service to be had
    // that is a failure, and nothing is written.
    const std::string socket = (dir_ / "none.sock").string();
    // SPEECHD_ADDRESS points at a socket name in the test's folder that does not exist. With no
    // --author or --speech, the program must ask the speech service for a voice, and the
    // connection fails.
    const CliRun run = Run({"-o", "out.txt"}, kDialogue, {"SPEECHD_ADDRESS=unix_socket:" + socket});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: Cannot connect to speech-dispatcher: No such file or directory, "
                       "ClassID: unix_socket:" + socket + ".\n");
    // The status is 1 and out.txt is never created: the failure comes before any output.
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

// ---- Voices from a speech service that the test plays -----------------------------------------

TEST_F(CliTest, AMissingVoiceIsTheFirstInstalledOne)
{
    // The scripted service answers as the speech service would, with the voice entries given for
    // espeak-ng. The missing --speech takes the first of them, "Speech", so the output equals
    // kTagged.
    const ScriptedSsipService service(WorkingService({{"espeak-ng", {"Speech\tru\tnone", "Other\tru\tx"}}}));
    const CliRun run = Run({"--author", "Author"}, kDialogue, {"SPEECHD_ADDRESS=" + service.Address()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kTagged);
}

TEST_F(CliTest, ListVoicesShowsEachVoiceOnALineOfItsOwn)
{
    const ScriptedSsipService service(
        WorkingService({{"espeak-ng", {"Russian\tru\tnone", "Bell\x07Return\rClear\x1B[2J\tru\tx"}}}));
    const CliRun run = Run({"--list-voices"}, {}, {"SPEECHD_ADDRESS=" + service.Address()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Russian\nBell\uFFFDReturn\uFFFDClear\uFFFD[2J\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ListVoicesPutsRussiaBeforeItsRegionalRepeats)
{
    // The expected order: espeak-ng's two voices for "ru" come first, in their given order, then
    // its "ru-LV" voice, then its English voice. rhvoice's Anna comes last, after every espeak-ng
    // voice, though it is also "ru".
    const ScriptedSsipService service(WorkingService(
        {{"espeak-ng",
          {"English\ten\tnone", "Russian (Latvia)\tru-LV\tnone", "Russian\tru\tnone",
           "Russian+Alicia\tru\tAlicia"}},
         {"rhvoice", {"Anna\tru\tnone"}}}));
    const CliRun run = Run({"--list-voices"}, {}, {"SPEECHD_ADDRESS=" + service.Address()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Russian\nRussian+Alicia\nRussian (Latvia)\nEnglish\nAnna\n");
}

TEST_F(CliTest, ListVoicesWithNoneInstalledSaysSoAndSucceeds)
{
    // An empty voice list is not an error: the status is 0, standard output is empty, and the
    // message goes to standard error.
    const ScriptedSsipService service(WorkingService({{"espeak-ng", {}}}));
    const CliRun run = Run({"--list-voices"}, {}, {"SPEECHD_ADDRESS=" + service.Address()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sermora-cli: speech-dispatcher has no installed voice\n");
}

// Only espeak-ng's voices render to sound; the list's names stay alone without -v.
TEST_F(CliTest, ListVoicesVerboseTellsWhichRenderToSound)
{
    const ScriptedSsipService service(WorkingService(
        {{"espeak-ng", {"Russian\tru\tnone", "Russian+Alicia\tru\tAlicia"}}, {"rhvoice", {"Anna\tru\tnone"}}}));
    // With --verbose each name is followed by a tab and a note on whether that voice renders
    // sound, and only espeak-ng's voices do.
    const CliRun run = Run({"--list-voices", "--verbose"}, {}, {"SPEECHD_ADDRESS=" + service.Address()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Russian\trenders to sound\nRussian+Alicia\trenders to sound\n"
                       "Anna\tno sound: only espeak-ng voices render\n");
}

// ---- Sound --------------------------------------------------------------------------------

const std::vector<std::string> kSoundVoices{"--author", "ru", "--speech", "ru+f5", "--mode=book"};

// Prepends espeak-ng voice names and --mode=book, which every sound test uses.
std::vector<std::string> WithSoundVoices(std::vector<std::string> args)
{
    args.insert(args.begin(), kSoundVoices.begin(), kSoundVoices.end());
    return args;
}

// The sample rate and length of a sound file as libsndfile reads it; nothing when it cannot.
std::optional<std::pair<int, sf_count_t>> SoundOf(const fs::path& path)
{
    // libsndfile needs the SF_INFO to be zeroed before a file is opened for reading. The sample
    // rate and frame count are taken from it, and the file is closed at once.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    sf_close(file);
    return std::pair{info.samplerate, info.frames};
}

// Lists file names only, one level deep. A set makes the comparison independent of the directory's
// order.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A dialogue long enough to take a good while to speak.
std::string LongDialogue()
{
    // 20000 copies of kDialogue, long enough that the render is still going when the test sends
    // its signal.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += kDialogue;
    return text;
}

TEST_F(CliTest, SpeaksTheBookIntoASoundFile)
{
    WriteFile(dir_ / "book.txt", kDialogue);
    // Each format is written under its own name, so the runs do not overwrite one another.
    for (const char* format : {"opus", "flac"}) {
        const std::string name = std::string("book.") + format;
        const CliRun run = Run(WithSoundVoices({"--format", format, "-o", name, "book.txt"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const auto sound = SoundOf(dir_ / name);
        ASSERT_TRUE(sound) << name;
        // The Opus file reads back at 24000 Hz and the FLAC at 22050 Hz.
        EXPECT_EQ(sound->first, format == std::string("opus") ? 24000 : 22050);
        // Some seconds of speech.
        EXPECT_GT(sound->second, sound->first * 2) << name;
    }
}

// A recording as libsndfile reads it; empty when it cannot.
sermora::test::Recording RecordingOf(const fs::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    // The buffer is sized to the frame count, and sf_read_short fills it with 16-bit samples.
    sermora::test::Recording recording{info.samplerate, std::vector<std::int16_t>(static_cast<std::size_t>(info.frames))};
    // The vector is cut back to the number of items actually read, so a short read leaves no
    // trailing zeros.
    recording.samples.resize(static_cast<std::size_t>(sf_read_short(file, recording.samples.data(), info.frames)));
    sf_close(file);
    return recording;
}

// The same stretch rendered at other rates and pitches, measured: what the SSML says is heard.
TEST_F(CliTest, RatesAndPitchesAreHeardInTheSound)
{
    WriteFile(dir_ / "book.txt", Text("Вечером в доме было тихо. Только часы на стене отсчитывали минуты.\r\n"));
    // Each render writes book.wav again, replacing the previous one. The recording is read at
    // once, before the next call.
    const auto render = [&](std::vector<std::string> options) {
        options.insert(options.end(), {"--format=wav", "-o", "book.wav", "book.txt"});
        const CliRun run = Run(WithSoundVoices(options));
        EXPECT_EQ(run.status, 0) << run.err;
        return RecordingOf(dir_ / "book.wav");
    };
    const sermora::test::Recording usual = render({});
    const sermora::test::Recording fast = render({"--rate=150"});
    const sermora::test::Recording high = render({"--pitch=author=150"});
    const sermora::test::Recording low = render({"--pitch=50"});
    // At least 22050 samples, so the median pitch has something to measure.
    ASSERT_GT(usual.samples.size(), 22050u);

    // espeak-ng keeps some of its pauses as they are: the speech is not quite a third shorter
    // (some 23 %).
    EXPECT_LT(double(fast.samples.size()), 0.85 * double(usual.samples.size()));
    EXPECT_GT(double(fast.samples.size()), 0.5 * double(usual.samples.size()));
    const double pitch = sermora::test::MedianPitch(usual);
    // espeak-ng moves the pitch by less than the percentage asked: some +26 % at 150, -17 % at 50.
    EXPECT_GT(sermora::test::MedianPitch(high), 1.15 * pitch) << pitch;
    EXPECT_LT(sermora::test::MedianPitch(low), 0.9 * pitch) << pitch;
}

TEST_F(CliTest, SplitsTheBookIntoChapterFiles)
{
    // Two "Глава" headings make two chapters. Each file is numbered from 001 and named with its
    // heading, title included, as in "Глава 2. Ночь".
    WriteFile(dir_ / "book.txt", Text("Глава 1\r\n") + kDialogue + Text("Глава 2. Ночь\r\n") + kDialogue);
    // -j 2 renders with two jobs at once. -o names the folder the chapter files are written into.
    const CliRun run = Run(WithSoundVoices({"--format=ogg", "--split=chapters", "-j", "2", "-o", "out", "book.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(NamesIn(dir_ / "out"), (std::set<std::string>{"001 - Глава 1.ogg", "002 - Глава 2. Ночь.ogg"}));
    EXPECT_TRUE(SoundOf(dir_ / "out" / "002 - Глава 2. Ночь.ogg"));
}

TEST_F(CliTest, SoundWithAVoiceEspeakLacksFailsAndWritesNothing)
{
    WriteFile(dir_ / "book.txt", kDialogue);
    for (const char* split : {"--split=none", "--split=chapters"}) {
        // "Anna" is not an espeak-ng voice. With either split, the run fails with status 1 before
        // writing anything: the folder holds only book.txt, with no "out" file or folder.
        const CliRun run = Run({"--author", "ru", "--speech", "Anna", "--format=ogg", split, "-o", "out", "book.txt"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "sermora-cli: espeak-ng has no voice \"Anna\" to render the sound with.\n");
        EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"book.txt"});
    }
}

TEST_F(CliTest, SoundWithASpeakersVoiceEspeakLacksFailsAndWritesNothing)
{
    WriteFile(dir_ / "book.txt", kDialogue);
    // Here only the --female speaker voice is missing from espeak-ng, and the run fails the same
    // way, naming it.
    const CliRun run = Run({"--mode=book", "--author", "ru", "--speech", "ru", "--female", "Anna", "--format=ogg",
                            "-o", "out.ogg", "book.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: espeak-ng has no voice \"Anna\" to render the sound with.\n");
    EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"book.txt"});
}

TEST_F(CliTest, RefusesToWriteSoundToATerminal)
{
    // Standard output is a terminal; the sound is refused before anything reaches it.
    UseTerminal({STDOUT_FILENO});
    const CliRun run = Run(WithSoundVoices({"--format=wav"}), kDialogue);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sermora-cli: Sound is not written to a terminal: name a file with --output.\n");
    // TerminalText reads only what is already on the master, so an empty string means no byte
    // reached the terminal.
    EXPECT_EQ(TerminalText(), "");
}

TEST_F(CliTest, ShowsProgressOnATerminalUnlessQuiet)
{
    // Only standard error is a terminal. The progress line goes there, while the sound goes to the
    // file named with -o.
    UseTerminal({STDERR_FILENO});
    WriteFile(dir_ / "book.txt", kDialogue);
    const CliRun shown = Run(WithSoundVoices({"--format=flac", "-o", "book.flac", "book.txt"}));
    EXPECT_EQ(shown.status, 0);
    // This read also drains the terminal, so the check after the quiet run sees nothing of this
    // one.
    const std::string line = TerminalText();
    // The search for "100%  0:00:0" matches any time under ten seconds. " left, " and " x real
    // time" are parts of the same progress line.
    EXPECT_NE(line.find("100%  0:00:0"), std::string::npos) << line;
    EXPECT_NE(line.find(" left, "), std::string::npos) << line;
    EXPECT_NE(line.find(" x real time"), std::string::npos) << line;

    const CliRun quiet = Run(WithSoundVoices({"--format=flac", "--quiet", "-o", "book.flac", "book.txt"}));
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(TerminalText(), "");
}

// Ctrl+C: what was being written is dropped, an older file of its name kept, and what was
// finished before stays.
TEST_F(CliTest, InterruptLeavesNoPartialFile)
{
    // The progress line on a terminal tells that the rendering has begun.
    UseTerminal({STDERR_FILENO});
    // A long book, and an existing book.ogg whose "old" content must survive the interrupt.
    WriteFile(dir_ / "book.txt", LongDialogue());
    WriteFile(dir_ / "book.ogg", "old");
    // Start returns at once. The render runs with a single job while the test watches the
    // terminal.
    const pid_t whole = Start(WithSoundVoices({"--format=ogg", "-j", "1", "-o", "book.ogg", "book.txt"}));
    // The first "%" of the progress line shows that the rendering has begun before the signal is
    // sent.
    TerminalTextWith("%");
    kill(whole, SIGINT);
    const CliRun stopped = Finish(whole);
    EXPECT_EQ(stopped.status, 130);
    // The message appears on the terminal, because standard error is the terminal in this run.
    EXPECT_NE(TerminalText().find("sermora-cli: interrupted\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ / "book.ogg"), "old");
    // No other file is left in the folder, neither the partial sound nor anything else.
    EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"book.ogg", "book.txt"}));

    WriteFile(dir_ / "chapters.txt", Text("Глава 1\r\n") + kDialogue + Text("Глава 2\r\n") + LongDialogue());
    const pid_t split = Start(WithSoundVoices({"--format=ogg", "--split=chapters", "-o", "out", "chapters.txt"}));
    const fs::path first = dir_ / "out" / "001 - Глава 1.ogg";
    // Checks every 20 ms, up to 3000 times (60 seconds), for the short first chapter to be
    // finished. The long second chapter is then still being rendered.
    for (int wait = 0; wait < 3000 && !fs::exists(first); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(split, SIGTERM);
    const CliRun cut = Finish(split);
    // A process ended by SIGTERM (signal 15) would give 128 + 15 = 143 in Finish. The expected 130
    // means the program catches SIGTERM and exits with 130, as for Ctrl+C.
    EXPECT_EQ(cut.status, 130);
    // The finished first chapter stays and is still a readable sound file. The second, being
    // written at the signal, leaves nothing.
    EXPECT_EQ(NamesIn(dir_ / "out"), std::set<std::string>{"001 - Глава 1.ogg"});
    EXPECT_TRUE(SoundOf(first));
}

struct FullDiskCase {
    std::string name;
    std::vector<std::string> args;
    std::string written; // the file the message names, in the test's folder
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class CliFullDiskTest : public CliTest, public ::testing::WithParamInterface<FullDiskCase> {};

// Every format fails on a full disk, naming the file and why, and leaves nothing behind but the
// old file; nothing else is printed, not even by the libraries underneath.
TEST_P(CliFullDiskTest, FailsCleanly)
{
    // Three copies of kDialogue make each format's sound larger than the 16 KiB limit set below.
    WriteFile(dir_ / "book.txt", kDialogue + kDialogue + kDialogue);
    // The output folder exists beforehand, and so does the old file the message names, holding
    // "old".
    fs::create_directory(dir_ / "out");
    WriteFile(dir_ / GetParam().written, "old");
    const CliRun run = Run(WithSoundVoices(GetParam().args), {}, {}, [] {
        // A soft limit of 16 KiB on the size of files the program writes, with no hard limit.
        // Writing past it fails, and the message reports it as "File too large".
        const rlimit limit{16 * 1024, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.status, 1);
    // The message names the full path of the file being written.
    EXPECT_EQ(run.err, "sermora-cli: Cannot write \"" + (dir_ / GetParam().written).string() + "\": File too large.\n");
    EXPECT_TRUE(ReadFile(dir_ / GetParam().written) == "old") << "the old file is not kept";
    // Nothing but book.txt and out is left in the folder, and out holds only the old file: no
    // temporary or partial file remains.
    EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"book.txt", "out"}));
    EXPECT_EQ(NamesIn(dir_ / "out"), std::set<std::string>{fs::path(GetParam().written).filename().string()});
}

std::vector<FullDiskCase> FullDiskCases()
{
    std::vector<FullDiskCase> cases;
    // Each format gives two cases: one sound file named with -o, and a chapter split into out. The
    // expected name "001.<format>" has no title part, since the text holds no heading.
    for (const std::string format : {"wav", "flac", "ogg", "opus", "mp3"}) {
        // The case names join the kind and the format with no separator, for example "OneFilewav"
        // and "Chapterswav".
        cases.push_back({"OneFile" + format, {"--format=" + format, "-o", "out/book." + format, "book.txt"},
                         "out/book." + format});
        cases.push_back({"Chapters" + format, {"--format=" + format, "--split=chapters", "-o", "out", "book.txt"},
                         "out/001." + format});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFullDiskTest, ::testing::ValuesIn(FullDiskCases()),
                         sermora::test::CaseName());

} // namespace
