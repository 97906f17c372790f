// Any bytes as a text file: read into lines, processed in both modes, saved and read back.

#include "ProcessingChecks.h"

#include "document/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using sermora::TStringList;
using sermora::fuzz::Lines;

constexpr std::string_view kAuthor = "Author";
constexpr std::string_view kSpeech = "Speech";

// The input file lives in memory and is read through its /proc name, as any named file is; the
// saved files go to a folder of their own, in memory too where /dev/shm is there.
class Workspace {
public:
    Workspace()
    {
        input_ = memfd_create("sermora-fuzz-input", MFD_CLOEXEC);
        FUZZ_CHECK(input_ >= 0, "memfd_create works");
        std::string folder = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        folder += "/sermora-fuzz-XXXXXX";
        FUZZ_CHECK(mkdtemp(folder.data()) != nullptr, "mkdtemp works");
        folder_ = folder;
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string SetInput(std::string_view bytes) const
    {
        FUZZ_CHECK(ftruncate(input_, 0) == 0, "the input file can be emptied");
        FUZZ_CHECK(pwrite(input_, bytes.data(), bytes.size(), 0)
                       == static_cast<ssize_t>(bytes.size()),
                   "the input file can be written");
        return "/proc/self/fd/" + std::to_string(input_);
    }

    std::string Output() const { return folder_ + "/out.txt"; }

    std::string ReadOutput() const
    {
        std::string bytes;
        const int fd = open(Output().c_str(), O_RDONLY | O_CLOEXEC);
        FUZZ_CHECK(fd >= 0, "the saved file can be opened");
        char buffer[65536];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return bytes;
    }

    // Whether the folder holds the saved file and nothing else.
    bool HoldsOnlyOutput() const
    {
        DIR* dir = opendir(folder_.c_str());
        int others = 0;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            others += name != "." && name != ".." && name != "out.txt";
        }
        closedir(dir);
        return others == 0;
    }

private:
    int input_ = -1;
    std::string folder_;
};

// The lines of a file by the reading rules, step by step: the text ends at its first NUL byte,
// each line at CR, LF or that NUL; CR LF is one line end, and the end of the text adds no empty
// line.
Lines ReferenceLines(std::string_view bytes)
{
    const std::string text = std::string(bytes) + '\0';
    Lines lines;
    std::size_t at = 0;
    while (text[at] != '\0') {
        const std::size_t start = at;
        while (text[at] != '\0' && text[at] != '\r' && text[at] != '\n')
            ++at;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == '\r')
            ++at;
        if (text[at] == '\n')
            ++at;
    }
    return lines;
}

// A file that reading and writing give back byte for byte: no NUL, every CR followed by LF and
// every LF following a CR, and empty or ending with CR LF.
bool SurvivesUnchanged(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return bytes.empty() || bytes.ends_with("\r\n");
}

std::string WithCrLf(const TStringList& lines)
{
    std::string bytes;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        bytes.append(lines[i]).append("\r\n");
    return bytes;
}

// Saves `lines` and checks the file: every line with CR LF after it, nothing else left in the
// folder, and the same lines when read back.
std::string CheckSaved(const Workspace& space, const TStringList& lines)
{
    sermora::WriteTextLines(lines, space.Output());
    const std::string written = space.ReadOutput();
    FUZZ_CHECK(written == WithCrLf(lines), "the saved file holds every line and CR LF after it");
    FUZZ_CHECK(space.HoldsOnlyOutput(), "saving leaves no other file");
    TStringList back;
    sermora::ReadTextLines(back, space.Output());
    sermora::fuzz::CheckSameLines(back, sermora::fuzz::LinesOf(lines),
                                  "a saved file reads back as the same lines");
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Workspace space;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    TStringList lines;
    lines.Add("left over from an earlier file");
    sermora::ReadTextLines(lines, space.SetInput(bytes));
    sermora::fuzz::CheckSameLines(lines, ReferenceLines(bytes), "reading cuts lines by the rules");
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        FUZZ_CHECK(lines[i].find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
                   "no line read holds CR, LF or NUL");

    const std::string written = CheckSaved(space, lines);
    if (SurvivesUnchanged(bytes))
        FUZZ_CHECK(written == bytes, "a file in the saved form is written back byte for byte");

    const TStringList processed = sermora::fuzz::CheckExactProcessing(lines, kAuthor, kSpeech);
    sermora::fuzz::CheckBookProcessing(lines, kAuthor, kSpeech);
    CheckSaved(space, processed);
    return 0;
}
