// Saving replaces a file only once the new content is complete, so a failure keeps the old file;
// what cannot be replaced is written where it is.

#include "FileFixtures.h"

#include "document/Errors.h"
#include "document/ReplacementFile.h"
#include "document/TextFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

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
                         [](const auto& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Mode%04o", info.param);
                             return std::string(name);
                         });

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

// /dev/stdout leads to a link of /proc that stands for an open file: the output goes on in that
// file, as the shell opened it, and never to a new file under the name the link shows.
TEST(Saving, OpenFileBehindProcLinkIsContinued)
{
    const TempFolder folder;
    WriteBytes(folder / "out.txt", "earlier output\r\n");
    const int fd = open((folder / "out.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const ino_t inode = InodeOf(folder / "out.txt");
    WriteTextLines(ListOf({"new"}), "/proc/self/fd/" + std::to_string(fd));
    close(fd);
    EXPECT_EQ(InodeOf(folder / "out.txt"), inode);
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "earlier output\r\nnew\r\n");
    EXPECT_EQ(folder.Names(), Names{"out.txt"});
}

TEST(Saving, PipeBehindProcLinkGetsTheLines)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    WriteTextLines(ListOf({"a", "b"}), "/dev/fd/" + std::to_string(ends[1]));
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
        ASSERT_EQ(file.CreateHidden(folder.Path(), "book.txt", nullptr), 0);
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
    struct stat existing {};
    ASSERT_EQ(stat((folder / "book.txt").c_str(), &existing), 0);
    ReplacementFile file;
    ASSERT_EQ(file.CreateHidden(folder.Path(), "book.txt", &existing), 0);
    ASSERT_EQ(write(file.Fd(), "new", 3), 3);
    ASSERT_EQ(file.Commit(folder / "book.txt"), 0);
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

TEST_F(SavingAsUser, ReadingAFileWithoutAccessFails)
{
    const std::string path = Fixture("secret.txt", 0600, false);
    EXPECT_EQ(RunUnprivileged([&] {
                  TStringList list;
                  ReadTextLines(list, path);
              }),
              "Cannot open file \"" + path + "\". Permission denied");
}

} // namespace
} // namespace sermora
