// A render stopped before its end and run again: sermora-cli killed at points spread over a
// render gives, run again, the files an uninterrupted render gives, rendering only what was
// missing; a chapter changed since is rendered again alone.

#include "FileFixtures.h"

#include "voices/EspeakVoices.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>

#include <cstdio>
#include <map>
#include <random>

namespace sermora {
namespace {

namespace fs = std::filesystem;

constexpr int kChapters = 6;

// A plain text of six chapters of some seconds of speech each, chapter `changed` told otherwise.
std::string Book(int changed = 0)
{
    std::string text = "Антон Чехов\n\nДуэль\n\n";
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
        text += "Глава " + std::to_string(chapter) + "\n\n";
        for (int line = 0; line < 3; ++line)
            text += "Он долго молчал у окна. — Привет, как дела? — спросил он тихо. — Всё ли хорошо?\n";
        if (chapter == changed)
            text += "Она ушла, не сказав ни слова.\n";
    }
    return text;
}

// The bytes of an Ogg file with each page's serial number and checksum cleared: the encoder
// picks a serial number at random, which is all that tells two renders of the same sound apart.
std::string WithoutSerials(std::string ogg)
{
    std::size_t at = 0;
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        const auto segments = static_cast<unsigned char>(ogg[at + 26]);
        if (at + 27 + segments > ogg.size())
            break;
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            size += static_cast<unsigned char>(ogg[at + 27 + i]);
        std::fill_n(ogg.begin() + static_cast<std::ptrdiff_t>(at + 14), 4, '\0');
        std::fill_n(ogg.begin() + static_cast<std::ptrdiff_t>(at + 22), 4, '\0');
        at += size;
    }
    return ogg;
}

// The sound files of a folder, by name, their bytes as a render fixes them.
std::map<std::string, std::string> SoundsIn(const std::string& folder)
{
    std::map<std::string, std::string> sounds;
    for (const std::string& name : test::TempFolder::NamesIn(folder)) {
        const std::string bytes = test::ReadBytes(folder + "/" + name);
        if (!name.starts_with("."))
            sounds[name] = name.ends_with(".ogg") ? WithoutSerials(bytes) : bytes;
    }
    return sounds;
}

// Waits for names to be committed into a folder: each save renames its complete file into place.
class CommitWatch {
public:
    explicit CommitWatch(const std::string& folder) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;
    ~CommitWatch() { close(fd_); }

    // Waits until `count` files more are committed or `pid` has ended; true for the files.
    bool WaitFor(int count, pid_t pid)
    {
        while (seen_ < count) {
            pollfd watch{fd_, POLLIN, 0};
            // The timeout only looks again whether the process is still there.
            if (poll(&watch, 1, 200) > 0)
                Take();
            else if (waitpid(pid, nullptr, WNOHANG) != 0)
                return false;
        }
        seen_ -= count;
        return true;
    }

private:
    void Take()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && event->name[0] != '.')
                    ++seen_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd_;
    int seen_ = 0;
};

struct CliRun {
    int status = -1;
    std::string err;
};

class SoundResumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EspeakVoices::Installed().Find("ru") || !EspeakVoices::Installed().Find("ru+f5"))
            GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
        // The rendering processes of a killed sermora-cli come to this process, to be waited for.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        fs::create_directories(Cache());
        test::WriteBytes(folder_ / "book.txt", Book());
    }

    std::string Cache() const { return folder_ / "cache/sermora/renders"; }

    // Starts sermora-cli in the test's folder on book.txt, writing `output`, standard error kept.
    pid_t Start(std::vector<std::string> args, const std::string& output)
    {
        args.insert(args.begin(), {SERMORA_CLI, "--author", "ru", "--speech", "ru+f5", "--mode=book", "--encoding",
                                   "utf-8", "-j", "2", "-v", "-o", output});
        args.push_back("book.txt");
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder_.Path().c_str()) != 0 || !std::freopen(".stderr", "wb", stderr))
                _exit(127);
            setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    CliRun Finish(pid_t pid)
    {
        CliRun run;
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.err = test::ReadBytes(folder_ / ".stderr");
        fs::remove(folder_ / ".stderr");
        return run;
    }

    CliRun Run(const std::vector<std::string>& args, const std::string& output) { return Finish(Start(args, output)); }

    // Kills sermora-cli and waits for its rendering processes too, which stop with it.
    void Kill(pid_t pid)
    {
        kill(pid, SIGKILL);
        Finish(pid);
        while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    }

    static std::string KeptNote(int kept)
    {
        return "sermora-cli: " + std::to_string(kChapters) + " chapters: " + std::to_string(kept)
               + " kept from an earlier run, " + std::to_string(kChapters - kept) + " rendered\n";
    }

    test::TempFolder folder_;
};

const std::vector<std::string> kSplit{"--format=ogg", "--split=chapters"};

// Killed again and again, each time after a random number of chapter files were committed (none
// at all included), the render goes on from the files it left.
TEST_F(SoundResumeTest, KilledSplitRenderGoesOnFromItsFiles)
{
    ASSERT_EQ(Run(kSplit, "whole").status, 0);
    const std::map<std::string, std::string> whole = SoundsIn(folder_ / "whole");
    ASSERT_EQ(whole.size(), std::size_t(kChapters));
    EXPECT_EQ(whole.begin()->first, "001 - Глава 1.ogg") << "the title page is the first chapter's";

    const std::string out = folder_ / "out";
    fs::create_directory(out);
    std::mt19937 random(25);
    int kills = 0;
    for (; kills < 2 * kChapters && SoundsIn(out).size() + 2 < std::size_t(kChapters); ++kills) {
        CommitWatch watch(out);
        const pid_t pid = Start(kSplit, "out");
        watch.WaitFor(static_cast<int>(random() % 3), pid);
        Kill(pid);
        for (const auto& [name, sound] : SoundsIn(out))
            EXPECT_TRUE(sound == whole.at(name)) << name << " after kill " << kills;
    }
    const int kept = static_cast<int>(SoundsIn(out).size());
    const CliRun rest = Run(kSplit, "out");
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_EQ(rest.err, KeptNote(kept)) << kills << " kills";
    EXPECT_TRUE(SoundsIn(out) == whole);
    std::printf("%d kills, then %d of %d chapters kept\n", kills, kept, kChapters);
}

// Only the chapter whose text changed is rendered again; --no-resume renders them all.
TEST_F(SoundResumeTest, ChangedChapterAloneIsRenderedAgain)
{
    ASSERT_EQ(Run(kSplit, "out").status, 0);
    const std::string third = folder_ / "out/003 - Глава 3.ogg";
    std::map<std::string, ino_t> files;
    for (const std::string& name : test::TempFolder::NamesIn(folder_ / "out"))
        files[name] = test::InodeOf(folder_ / ("out/" + name));
    const std::string before = WithoutSerials(test::ReadBytes(third));

    test::WriteBytes(folder_ / "book.txt", Book(3));
    const CliRun changed = Run(kSplit, "out");
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.err, KeptNote(kChapters - 1));
    for (const auto& [name, inode] : files)
        EXPECT_EQ(test::InodeOf(folder_ / ("out/" + name)) == inode, name != "003 - Глава 3.ogg") << name;
    EXPECT_NE(WithoutSerials(test::ReadBytes(third)), before);

    // Another format is another file; other tags make another file of the same name.
    EXPECT_EQ(Run({"--format=flac", "--split=chapters"}, "out").err, KeptNote(0));
    EXPECT_EQ(Run({"--format=flac", "--split=chapters"}, "out").err, KeptNote(kChapters));
    EXPECT_EQ(Run({"--format=flac", "--split=chapters", "--no-resume"}, "out").err, KeptNote(0));
    EXPECT_EQ(Run({"--format=flac", "--split=chapters"}, "out").err, KeptNote(kChapters));
}

// Each format keeps the key where its own reader finds it again; another bitrate is another file.
TEST_F(SoundResumeTest, EveryFormatKeepsItsKey)
{
    for (const std::string format : {"wav", "flac", "ogg", "opus", "mp3", "m4b"}) {
        const std::vector<std::string> args{"--format=" + format, "--split=chapters"};
        EXPECT_EQ(Run(args, format).err, KeptNote(0)) << format;
        EXPECT_EQ(Run(args, format).err, KeptNote(kChapters)) << format;
    }
    EXPECT_EQ(Run({"--format=mp3", "--split=chapters", "--bitrate=96"}, "mp3").err, KeptNote(0));
}

// A one-file render killed once some chapters' samples were kept, and one stopped by a full
// disk, each run again: the file an uninterrupted render gives, the kept chapters not rendered
// again, and no samples kept once it is complete.
TEST_F(SoundResumeTest, StoppedOneFileRenderGoesOnFromItsKeptSamples)
{
    ASSERT_EQ(Run({"--format=flac"}, "whole.flac").status, 0);
    const std::string whole = test::ReadBytes(folder_ / "whole.flac");
    EXPECT_TRUE(test::TempFolder::NamesIn(Cache()).empty());

    {
        CommitWatch watch(Cache());
        const pid_t pid = Start({"--format=flac"}, "book.flac");
        ASSERT_TRUE(watch.WaitFor(2, pid));
        Kill(pid);
    }
    EXPECT_FALSE(fs::exists(folder_ / "book.flac"));
    const int kept = static_cast<int>(test::TempFolder::NamesIn(Cache()).size());
    EXPECT_GE(kept, 2);
    CliRun resumed = Run({"--format=flac"}, "book.flac");
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.err, KeptNote(kept));
    EXPECT_TRUE(test::ReadBytes(folder_ / "book.flac") == whole);
    EXPECT_TRUE(test::TempFolder::NamesIn(Cache()).empty());

    // A disk that takes no file larger than a third of the book: the render fails, and the
    // chapters' samples, each smaller, stay for the next run.
    fs::remove(folder_ / "book.flac");
    const pid_t full = fork();
    if (full == 0) {
        const rlimit limit{whole.size() / 3, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        const pid_t cli = Start({"--format=flac"}, "book.flac");
        _exit(Finish(cli).status);
    }
    int status = 0;
    waitpid(full, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const int keptOnFullDisk = static_cast<int>(test::TempFolder::NamesIn(Cache()).size());
    EXPECT_GT(keptOnFullDisk, 0);
    resumed = Run({"--format=flac"}, "book.flac");
    EXPECT_EQ(resumed.err, KeptNote(keptOnFullDisk));
    EXPECT_TRUE(test::ReadBytes(folder_ / "book.flac") == whole);
}

} // namespace
} // namespace sermora
