#include "document/TextFile.h"

#include "document/Errors.h"
#include "document/FileSave.h"
#include "document/LargeBuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace sermora {

namespace {

// Writes all of `block`; a write that fails raises EWriteError, the output keeping why.
void WriteAll(SaveOutput& output, std::string_view block)
{
    if (!output.Write(block.data(), block.size()))
        throw EWriteError();
}

// Gathers small pieces into blocks of `blockSize` bytes before each write, so that saving needs
// no copy of the whole document and few system calls; a piece larger than a block is written
// from where it lies.
class BlockedWriter {
public:
    BlockedWriter(SaveOutput& output, std::size_t blockSize)
        : output_(output), blockSize_(blockSize), block_(new char[blockSize])
    {
    }

    void Append(std::string_view bytes)
    {
        if (bytes.size() > blockSize_ - used_) {
            Flush();
            if (bytes.size() > blockSize_) {
                WriteAll(output_, bytes);
                return;
            }
        }
        // An empty line may have no bytes at all to copy from.
        if (!bytes.empty()) {
            std::memcpy(block_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        }
    }

    void Flush()
    {
        WriteAll(output_, std::string_view(block_.get(), used_));
        used_ = 0;
    }

private:
    SaveOutput& output_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
};

constexpr std::size_t kLargestBlock = 1 << 20;

// Writes every line followed by CR LF, through a block of at most 1 MiB: no larger than the
// file, as a fresh megabyte for a small file costs more than writing it.
void WriteLines(SaveOutput& output, const TStringList& lines, std::size_t fileSize)
{
    BlockedWriter writer(output, std::min(fileSize, kLargestBlock));
    for (TStringList::Index i = 0; i < lines.Count(); ++i) {
        writer.Append(lines[i]);
        writer.Append("\r\n");
    }
    writer.Flush();
}

std::size_t SizeOfLines(const TStringList& lines)
{
    std::size_t size = 0;
    for (TStringList::Index i = 0; i < lines.Count(); ++i)
        size += lines[i].size() + 2;
    return size;
}

} // namespace

void WriteTextLines(const TStringList& lines, const FileRef& file)
{
    const std::size_t size = SizeOfLines(lines);
    FileSave(file, WriteFailureText::StreamWriteError).Save([&](SaveOutput& output) {
        WriteLines(output, lines, size);
    });
}

void WriteTextFile(std::string_view bytes, const FileRef& file)
{
    FileSave(file, WriteFailureText::StreamWriteError).Save([bytes](SaveOutput& output) {
        WriteAll(output, bytes);
    });
}

void WriteTextPieces(const TextPieces& make, std::size_t expectedBytes, const FileRef& file)
{
    FileSave save(file, WriteFailureText::StreamWriteError);
    if (!save.WritesAside()) {
        std::string bytes;
        bytes.reserve(expectedBytes);
        AdviseHugePages(bytes.data(), bytes.capacity());
        make([&](std::string_view piece) { bytes.append(piece); });
        save.Save([&](SaveOutput& output) { WriteAll(output, bytes); });
        return;
    }
    // Written as they come, the pieces never need memory for the whole text.
    save.Save([&](SaveOutput& output) {
        BlockedWriter writer(output, std::min(expectedBytes, kLargestBlock));
        make([&](std::string_view piece) { writer.Append(piece); });
        writer.Flush();
    });
}

} // namespace sermora
