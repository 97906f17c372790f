// Saving replaces a file only once the new content is complete, so a failure keeps the old file;
// what cannot be replaced is written where it is.

#include "CaseName.h"
#include "FileFixtures.h"

#include "document/Errors.h"
#include "document/FileDescriptor.h"
#include "document/FileErrors.h"
#include "document/ReplacementFile.h"
#include "document/SaveCopy.h"
#include "document/SaveSteps.h"
#include "document/TextFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <optional>
#include <ostream>
#include <thread>

namespace sermora {
namespace {

using test::InodeOf;
using test::ListOf;
using test::ReadBytes;
using test::RunUnprivileged;
using test::TempFolder;
using test::WriteBytes;
using Names = std::set<std::string>;

const test::PrivateCache kCache;

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(Saving, ReplacesAnExistingFileWithoutAQuestion)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "a much longer old content\r\n");
    WriteTextLines(ListOf({"new"}), folder / "book.txt");
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "new\r\n");
    EXPECT_EQ(folder.Names(), Names{"book.txt"});
}

TEST(Saving, NewFileGetsFullAccessLessTheUmask)
{
    const TempFolder folder;
    const mode_t previous = umask(027);
    WriteTextLines(ListOf({"a"}), folder / "new.txt");
    umask(previous);
    EXPECT_EQ(ModeOf(folder / "new.txt"), 0640u);
}

class SavingKeepsPermissions : public testing::TestWithParam<mode_t> {};

TEST_P(SavingKeepsPermissions, AndOwnerOfTheOldFile)
{
    const TempFolder folder;
    const std::string path = folder / "book.txt";
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(chown(path.c_str(), test::kUnprivilegedUser, test::kUnprivilegedGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), GetParam()), 0);
    WriteTextLines(ListOf({"new"}), path);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, GetParam());
    EXPECT_EQ(info.st_uid, test::kUnprivilegedUser);
    EXPECT_EQ(info.st_gid, test::kUnprivilegedGroup);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, SavingKeepsPermissions, testing::Values(0600, 0640, 0755, 0604),
                         [](const auto& row) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Mode%04o", row.param);
                             return std::string(name);
                         });

// The value of an extended attribute, or "<none>".
std::string AttributeOf(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// An ACL as the kernel keeps it in its extended attribute: a version, then for each entry its
// kind, permission bits and user or group.
std::string AclBytes(const std::vector<std::array<std::uint32_t, 3>>& entries)
{
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i));
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

// user::rw-, user:<unprivileged>:rw-, group::r--, mask::rw-, other::r--: "ls" shows the mask as
// the group's bits, -rw-rw-r--+.
const std::string kAclWithUser = AclBytes({{0x01, 6, ~0u},
                                           {0x02, 6, test::kUnprivilegedUser},
                                           {0x04, 4, ~0u},
                                           {0x10, 6, ~0u},
                                           {0x20, 4, ~0u}});

TEST(Saving, ReplacedFileKeepsItsAclAndUserAttributes)
{
    const TempFolder folder;
    const std::string path = folder / "book.txt";
    WriteBytes(path, "old\r\n");
    if (setxattr(path.c_str(), kAccessAcl, kAclWithUser.data(), kAclWithUser.size(), 0) != 0)
        GTEST_SKIP() << "the file system of /tmp keeps no ACLs";
    ASSERT_EQ(setxattr(path.c_str(), "user.origin", "scan", 4, 0), 0);
    const ino_t inode = InodeOf(path);
    WriteTextLines(ListOf({"new"}), path);
    EXPECT_NE(InodeOf(path), inode) << "replaced, not written in place";
    EXPECT_EQ(AttributeOf(path, kAccessAcl), kAclWithUser);
    EXPECT_EQ(AttributeOf(path, "user.origin"), "scan");
    EXPECT_EQ(ModeOf(path), 0664u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

// A folder's default ACL would give the new file an access ACL the old one did not have.
TEST(Saving, ReplacedFileWithoutAclGetsNoneFromTheFolder)
{
    const TempFolder folder;
    const std::string path = folder / "book.txt";
    WriteBytes(path, "old\r\n");
    chmod(path.c_str(), 0644);
    if (setxattr(folder.Path().c_str(), "system.posix_acl_default", kAclWithUser.data(),
                 kAclWithUser.size(), 0) != 0)
        GTEST_SKIP() << "the file system of /tmp keeps no ACLs";
    WriteTextLines(ListOf({"new"}), path);
    EXPECT_EQ(AttributeOf(path, kAccessAcl), "<none>");
    EXPECT_EQ(ModeOf(path), 0644u);
}

TEST(Saving, ThroughASymbolicLinkReplacesItsTarget)
{
    const TempFolder folder;
    std::filesystem::create_directory(folder / "books");
    std::filesystem::create_directory(folder / "links");
    WriteBytes(folder / "books/book.txt", "old\r\n");
    // Relative to the link's own folder, not the working folder.
    std::filesystem::create_symlink("../books/book.txt", folder / "links/link.txt");
    WriteTextLines(ListOf({"new"}), folder / "links/link.txt");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "links/link.txt"));
    EXPECT_EQ(std::filesystem::read_symlink(folder / "links/link.txt"), "../books/book.txt");
    EXPECT_EQ(ReadBytes(folder / "books/book.txt"), "new\r\n");
    EXPECT_EQ(TempFolder::NamesIn(folder / "books"), Names{"book.txt"});
}

TEST(Saving, ThroughADanglingLinkCreatesItsTarget)
{
    const TempFolder folder;
    std::filesystem::create_symlink("book.txt", folder / "link.txt");
    WriteTextLines(ListOf({"new"}), folder / "link.txt");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "new\r\n");
}

TEST(Saving, FileWithSeveralNamesIsWrittenInPlace)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "old\r\n");
    std::filesystem::create_hard_link(folder / "book.txt", folder / "other.txt");
    const ino_t inode = InodeOf(folder / "book.txt");
    WriteTextLines(ListOf({"new"}), folder / "book.txt");
    EXPECT_EQ(InodeOf(folder / "book.txt"), inode);
    EXPECT_EQ(ReadBytes(folder / "other.txt"), "new\r\n");
}

// A file with several names is written where it is. Whatever fails, it keeps its old content,
// and no copy of it stays behind.
class SavingInPlace : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(path_, "old\r\n");
        std::filesystem::create_hard_link(path_, folder_ / "other.txt");
        inode_ = InodeOf(path_);
    }

    void ExpectOldContentKept()
    {
        EXPECT_EQ(ReadBytes(path_), "old\r\n");
        EXPECT_EQ(ReadBytes(folder_ / "other.txt"), "old\r\n");
        EXPECT_EQ(InodeOf(path_), inode_);
        EXPECT_EQ(folder_.Names(), (Names{"book.txt", "other.txt"}));
        EXPECT_TRUE(TempFolder::NamesIn(kCache.Copies()).empty());
    }

    const TempFolder folder_;
    const std::string path_ = folder_ / "book.txt";
    const TStringList large_ = ListOf(std::vector<std::string>(30000, std::string(100, 'x')));
    ino_t inode_ = 0;
};

// The room for the new content is made before the old is overwritten.
TEST_F(SavingInPlace, FileSizeLimitLeavesTheOldContent)
{
    {
        const test::FileSizeLimit limit(4096);
        EXPECT_THROW(WriteTextLines(large_, path_), EWriteError);
    }
    ExpectOldContentKept();
}

int writesBeforeFailure = 0;

// A write that fails once part of the new content is in the file, as an I/O error does.
void FailAfterTwoWrites(SaveStep step)
{
    if (step == SaveStep::BytesWritten && --writesBeforeFailure == 0)
        throw EWriteError();
}

TEST_F(SavingInPlace, WriteFailingPartWayWritesTheOldContentBack)
{
    writesBeforeFailure = 2;
    saveStepHook = FailAfterTwoWrites;
    EXPECT_THROW(WriteTextLines(large_, path_), EWriteError);
    saveStepHook = nullptr;
    ExpectOldContentKept();
}

TEST_F(SavingInPlace, WithoutACopyTheFileIsNotTouched)
{
    WriteBytes(folder_ / "cache", "a file, not a folder");
    setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    try {
        WriteTextLines(ListOf({"new"}), path_);
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot keep a copy of \"" + path_ + "\" in \"" + folder_ / "cache/sermora"
                      + "\" while it is written in place. Not a directory");
    }
    setenv("XDG_CACHE_HOME", std::filesystem::path(kCache.Copies()).parent_path().c_str(), 1);
    std::filesystem::remove(folder_ / "cache");
    ExpectOldContentKept();
}

TEST(Saving, FifoIsWrittenInPlace)
{
    const TempFolder folder;
    const std::string path = folder / "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadBytes(path); });
    WriteTextLines(ListOf({"a", "b"}), path);
    reader.join();
    EXPECT_EQ(received, "a\r\nb\r\n");
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A descriptor given open, as a standard stream is, takes the output where it stands, in the file
// the shell opened: never a new file, and never emptied first.
TEST(Saving, OpenFileIsContinuedWhereItStands)
{
    const TempFolder folder;
    WriteBytes(folder / "out.txt", "earlier output\r\n");
    const int fd = open((folder / "out.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const ino_t inode = InodeOf(folder / "out.txt");
    WriteTextLines(ListOf({"new"}), FileRef("/dev/stdout", fd));
    close(fd);
    EXPECT_EQ(InodeOf(folder / "out.txt"), inode);
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "earlier output\r\nnew\r\n");
    EXPECT_EQ(folder.Names(), Names{"out.txt"});
}

TEST(Saving, OpenFileLockedByAReaderIsRefused)
{
    const TempFolder folder;
    WriteBytes(folder / "out.txt", "earlier output\r\n");
    const test::LockHolder reader(folder / "out.txt", LOCK_SH);
    const int fd = open((folder / "out.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    try {
        WriteTextLines(ListOf({"new"}), FileRef("/dev/stdout", fd));
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& error) {
        EXPECT_STREQ(error.what(),
                     "Cannot create file \"/dev/stdout\". Resource temporarily unavailable");
    }
    close(fd);
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "earlier output\r\n");
}

TEST(Saving, OpenPipeGetsTheLines)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    WriteTextLines(ListOf({"a", "b"}), FileRef("/dev/stdout", ends[1]));
    close(ends[1]);
    char received[16] = {};
    EXPECT_EQ(read(ends[0], received, sizeof received), 6);
    close(ends[0]);
    EXPECT_STREQ(received, "a\r\nb\r\n");
}

TEST(Saving, FullDeviceIsAWriteError)
{
    try {
        WriteTextLines(ListOf({"a"}), "/dev/full");
        ADD_FAILURE() << "no failure";
    } catch (const EWriteError& error) {
        EXPECT_STREQ(error.what(), "Stream write error");
    }
}

TEST(Saving, WriteStoppingShortKeepsTheOldFileAndLeavesNoOther)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "old\r\n");
    const TStringList lines = ListOf({std::string(100000, 'x')});
    {
        const test::FileSizeLimit limit(4096);
        EXPECT_THROW(WriteTextLines(lines, folder / "book.txt"), EWriteError);
        EXPECT_THROW(WriteTextLines(lines, folder / "new.txt"), EWriteError);
    }
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "old\r\n");
    EXPECT_EQ(folder.Names(), Names{"book.txt"});
}

// On a file system without unnamed files, the new file has a hidden name until it replaces the
// old one; a failure removes it.
TEST(HiddenReplacementFile, IsRemovedWhenNotCommitted)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "old\r\n");
    {
        ReplacementFile file;
        ASSERT_FALSE(file.CreateHidden(folder.Path(), "book.txt", nullptr));
        ASSERT_EQ(write(file.Fd(), "new", 3), 3);
        EXPECT_EQ(folder.Names().size(), 2u);
    }
    EXPECT_EQ(folder.Names(), Names{"book.txt"});
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "old\r\n");
}

TEST(HiddenReplacementFile, TakesTheOldFilesPlaceAndPermissions)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "old\r\n");
    chmod((folder / "book.txt").c_str(), 0604);
    const FileDescriptor existing = FileDescriptor::Open((folder / "book.txt").c_str(), O_RDONLY);
    ReplacedFile old{existing.Get(), {}};
    ASSERT_EQ(fstat(existing.Get(), &old.info), 0);
    ReplacementFile file;
    ASSERT_FALSE(file.CreateHidden(folder.Path(), "book.txt", &old));
    ASSERT_EQ(write(file.Fd(), "new", 3), 3);
    ASSERT_FALSE(file.Commit(folder / "book.txt"));
    EXPECT_EQ(ReadBytes(folder / "book.txt"), "new");
    EXPECT_EQ(ModeOf(folder / "book.txt"), 0604u);
    EXPECT_EQ(folder.Names(), Names{"book.txt"});
}

// Permission checks, as a user who is not root (root passes them all).

class SavingAsUser : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder_ / "own");
        ASSERT_EQ(chown((folder_ / "own").c_str(), test::kUnprivilegedUser,
                        test::kUnprivilegedGroup), 0);
        std::filesystem::create_directory(folder_ / "closed");
        chmod((folder_ / "closed").c_str(), 0755);
    }

    // A fixture file with `mode`, owned by the unprivileged user when `own`, by root otherwise.
    std::string Fixture(const std::string& name, mode_t mode, bool own)
    {
        const std::string path = folder_ / name;
        WriteBytes(path, "old\r\n");
        if (own)
            chown(path.c_str(), test::kUnprivilegedUser, test::kUnprivilegedGroup);
        chmod(path.c_str(), mode);
        return path;
    }

    std::string Save(const std::string& path)
    {
        return RunUnprivileged([&] { WriteTextLines(ListOf({"new"}), path); });
    }

    TempFolder folder_;
};

TEST_F(SavingAsUser, ReadOnlyFileFailsAndKeepsItsContent)
{
    const std::string path = Fixture("own/book.txt", 0444, true);
    EXPECT_EQ(Save(path), "Cannot create file \"" + path + "\". Permission denied");
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(TempFolder::NamesIn(folder_ / "own"), Names{"book.txt"});
}

TEST_F(SavingAsUser, NewFileInFolderWithoutAccessFails)
{
    const std::string path = folder_ / "closed/book.txt";
    EXPECT_EQ(Save(path), "Cannot create file \"" + path + "\". Permission denied");
    EXPECT_TRUE(TempFolder::NamesIn(folder_ / "closed").empty());
}

// The folder refuses a new file, but the file itself may be written: it is written in place.
TEST_F(SavingAsUser, WritableFileInFolderWithoutAccessIsWrittenInPlace)
{
    const std::string path = Fixture("closed/book.txt", 0666, false);
    const ino_t inode = InodeOf(path);
    EXPECT_EQ(Save(path), "");
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(InodeOf(path), inode);
}

// In a sticky folder only a file's owner may replace it; others who may write it do so in place.
TEST_F(SavingAsUser, OthersFileInStickyFolderIsWrittenInPlace)
{
    std::filesystem::create_directory(folder_ / "shared");
    chmod((folder_ / "shared").c_str(), 01777);
    const std::string path = Fixture("shared/book.txt", 0666, false);
    const ino_t inode = InodeOf(path);
    EXPECT_EQ(Save(path), "");
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(TempFolder::NamesIn(folder_ / "shared"), Names{"book.txt"});
}

// A new file would belong to the user who saves; where the old one's owner or group cannot be
// given to it, the file is written in place instead.
TEST_F(SavingAsUser, OthersFileInOwnFolderKeepsItsOwner)
{
    const std::string path = Fixture("own/book.txt", 0666, false);
    const ino_t inode = InodeOf(path);
    EXPECT_EQ(Save(path), "");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(TempFolder::NamesIn(folder_ / "own"), Names{"book.txt"});
}

TEST_F(SavingAsUser, OwnFileOfAnotherGroupKeepsItsGroup)
{
    const std::string path = Fixture("own/book.txt", 0664, true);
    ASSERT_EQ(chown(path.c_str(), test::kUnprivilegedUser, 0), 0);
    EXPECT_EQ(Save(path), "");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, test::kUnprivilegedUser);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST_F(SavingAsUser, ReadingAFileWithoutAccessFails)
{
    const std::string path = Fixture("secret.txt", 0600, false);
    EXPECT_EQ(RunUnprivileged([&] {
                  TStringList list;
                  ReadTextLines(list, path);
              }),
              "Cannot open file \"" + path + "\". Permission denied");
}

// ---- Without unnamed files ----------------------------------------------------------------

// Runs `action` in a child process that sees no /proc, so that a new file cannot be made unnamed
// and gets a hidden name; as the unprivileged user when `unprivileged`. Returns what the action
// threw, "" when it succeeded, or nullopt when no such process can be made here.
std::optional<std::string> RunWithoutProc(bool unprivileged, const std::function<void()>& action)
{
    int result[2];
    if (pipe(result) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        std::string outcome = "\x01";
        if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && umount2("/proc", MNT_DETACH) == 0) {
            outcome = unprivileged ? RunUnprivileged(action) : "";
            if (!unprivileged) {
                try {
                    action();
                } catch (const std::exception& error) {
                    outcome = error.what();
                }
            }
        }
        (void)!write(result[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(result[1]);
    std::string outcome;
    char buffer[512];
    for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(got));
    close(result[0]);
    waitpid(child, nullptr, 0);
    if (outcome == "\x01")
        return std::nullopt;
    return outcome;
}

// The hidden new file is removed on every failure the program goes on after, and when the save
// turns to writing in place.
TEST(SavingUnderAHiddenName, LeavesNoHiddenFileBehind)
{
    const TempFolder folder;
    std::filesystem::create_directory(folder / "own");
    chown((folder / "own").c_str(), test::kUnprivilegedUser, test::kUnprivilegedGroup);
    const std::string own = folder / "own/book.txt";
    const std::string others = folder / "own/others.txt";
    WriteBytes(own, "old\r\n");
    chown(own.c_str(), test::kUnprivilegedUser, test::kUnprivilegedGroup);
    WriteBytes(others, "old\r\n");
    chmod(others.c_str(), 0666);
    const TStringList large = ListOf({std::string(100000, 'x')});

    const auto stopsShort = RunWithoutProc(true, [&] {
        const test::FileSizeLimit limit(4096);
        WriteTextLines(large, own);
    });
    if (!stopsShort)
        GTEST_SKIP() << "no process without /proc can be made here";
    EXPECT_EQ(*stopsShort, "Stream write error");
    // The new file cannot be given root's ownership: the old one is written in place.
    EXPECT_EQ(RunWithoutProc(true, [&] { WriteTextLines(ListOf({"new"}), others); }), "");
    EXPECT_EQ(ReadBytes(own), "old\r\n");
    EXPECT_EQ(ReadBytes(others), "new\r\n");
    EXPECT_EQ(TempFolder::NamesIn(folder / "own"), (Names{"book.txt", "others.txt"}));
}

// ---- Killed at a known step ---------------------------------------------------------------

// Where the save to kill writes: a plain file it replaces, or a file it writes in place because
// it has another name, or because its folder refuses new files to the unprivileged user.
enum class Target { Replaced, HardLinked, InClosedFolder };

// What a kill at a step leaves under the file's name.
enum class Left { OldContent, NewContent, AnyContent };

struct KillCase {
    const char* name;
    Target target;
    SaveStep step;
    int occurrence; // of the step, counted from 1
    Left content;
    bool hiddenFile; // the complete new file under a hidden name beside it
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

SaveStep stepToKillAt = SaveStep::BytesWritten;
int stepsBeforeKill = 0;

void KillAtStep(SaveStep step)
{
    if (step == stepToKillAt && --stepsBeforeKill == 0)
        raise(SIGKILL);
}

class SaveKilledAt : public testing::TestWithParam<KillCase> {};

TEST_P(SaveKilledAt, LeavesWhatTheStepSays)
{
    const KillCase& c = GetParam();
    const TempFolder folder;
    std::filesystem::create_directory(folder / "books");
    const std::string path = folder / "books/out.txt";
    const std::string old(2'000'000, 'o');
    WriteBytes(path, old);
    if (c.target == Target::HardLinked)
        std::filesystem::create_hard_link(path, folder / "books/link.txt");
    if (c.target == Target::InClosedFolder)
        chmod(path.c_str(), 0666);
    const Names names = TempFolder::NamesIn(folder / "books");
    const TStringList lines = ListOf(std::vector<std::string>(30000, std::string(98, 'n')));
    const std::string complete(30000 * 100, 'n');

    stepToKillAt = c.step;
    stepsBeforeKill = c.occurrence;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (c.target == Target::InClosedFolder
            && (setgroups(0, nullptr) != 0 || setgid(test::kUnprivilegedGroup) != 0 || setuid(test::kUnprivilegedUser) != 0))
            _exit(2);
        saveStepHook = KillAtStep;
        try {
            WriteTextLines(lines, path);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran past the step";

    const std::string found = ReadBytes(path);
    std::string expectedLines = complete;
    for (std::size_t at = 98; at < expectedLines.size(); at += 100)
        expectedLines.replace(at, 2, "\r\n");
    if (c.content == Left::OldContent) {
        EXPECT_TRUE(found == old) << found.size() << " bytes";
    } else if (c.content == Left::NewContent) {
        EXPECT_TRUE(found == expectedLines) << found.size() << " bytes";
    }
    Names left = TempFolder::NamesIn(folder / "books");
    for (const std::string& name : left) {
        if (names.count(name) == 0) {
            EXPECT_TRUE(c.hiddenFile && name.starts_with(".out.txt.")) << name << " appeared";
            EXPECT_TRUE(ReadBytes(folder / ("books/" + name)) == expectedLines) << name;
        }
    }
    EXPECT_EQ(left.size(), names.size() + (c.hiddenFile ? 1 : 0));

    // Written in place, the old content stays in a copy that the next run finds and names.
    const std::vector<AbandonedCopy> copies = FindAbandonedCopies();
    if (c.target == Target::Replaced) {
        EXPECT_TRUE(copies.empty());
        return;
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].target, path);
    EXPECT_TRUE(ReadBytes(copies[0].content) == old);
    EXPECT_EQ(ModeOf(copies[0].content), 0600u);
    std::filesystem::remove_all(std::filesystem::path(copies[0].content).parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveKilledAt,
    testing::Values(
        KillCase{"ReplacedAfterTheFirstBlock", Target::Replaced, SaveStep::BytesWritten, 1,
                 Left::OldContent, false},
        KillCase{"ReplacedBeforeTheSync", Target::Replaced, SaveStep::BeforeSync, 1,
                 Left::OldContent, false},
        KillCase{"ReplacedBeforeTheRename", Target::Replaced, SaveStep::BeforeRename, 1,
                 Left::OldContent, true},
        KillCase{"HardLinkedWithTheCopyMade", Target::HardLinked, SaveStep::CopyKept, 1,
                 Left::OldContent, false},
        KillCase{"HardLinkedAfterTheFirstBlock", Target::HardLinked, SaveStep::BytesWritten, 1,
                 Left::AnyContent, false},
        KillCase{"HardLinkedBeforeTheSync", Target::HardLinked, SaveStep::BeforeSync, 1,
                 Left::NewContent, false},
        KillCase{"HardLinkedBeforeTheCopyIsRemoved", Target::HardLinked,
                 SaveStep::BeforeCopyRemoved, 1, Left::NewContent, false},
        KillCase{"ClosedFolderWithTheCopyMade", Target::InClosedFolder, SaveStep::CopyKept, 1,
                 Left::OldContent, false},
        KillCase{"ClosedFolderAfterTheSecondBlock", Target::InClosedFolder,
                 SaveStep::BytesWritten, 2, Left::AnyContent, false},
        KillCase{"ClosedFolderBeforeTheSync", Target::InClosedFolder, SaveStep::BeforeSync, 1,
                 Left::NewContent, false},
        KillCase{"ClosedFolderBeforeTheCopyIsRemoved", Target::InClosedFolder,
                 SaveStep::BeforeCopyRemoved, 1, Left::NewContent, false}),
    sermora::test::CaseName());

// A copy that a running save holds is not abandoned, whatever another run finds meanwhile.
TEST(SaveCopy, HeldByARunningSaveIsNotReported)
{
    const TempFolder folder;
    WriteBytes(folder / "book.txt", "old\r\n");
    std::filesystem::create_hard_link(folder / "book.txt", folder / "link.txt");
    int paused[2], resume[2];
    ASSERT_EQ(pipe(paused), 0);
    ASSERT_EQ(pipe(resume), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static int pausedEnd, resumeEnd;
        pausedEnd = paused[1];
        resumeEnd = resume[0];
        saveStepHook = [](SaveStep step) {
            if (step != SaveStep::BytesWritten)
                return;
            char byte = 'p';
            (void)!write(pausedEnd, &byte, 1);
            (void)!read(resumeEnd, &byte, 1);
        };
        WriteTextLines(ListOf({"new"}), folder / "book.txt");
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(paused[0], &byte, 1), 1);
    EXPECT_TRUE(FindAbandonedCopies().empty());
    EXPECT_EQ(TempFolder::NamesIn(kCache.Copies()).size(), 1u) << "the running save's copy";
    (void)!write(resume[1], &byte, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(folder / "link.txt"), "new\r\n");
    EXPECT_TRUE(TempFolder::NamesIn(kCache.Copies()).empty());
    for (int fd : {paused[0], paused[1], resume[0], resume[1]})
        close(fd);
}

} // namespace
} // namespace sermora
