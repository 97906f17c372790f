#pragma once

#include "document/Errors.h"
#include "document/TStringList.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sermora {

// A file to read or save: by name, or a descriptor already open (a standard stream), used where
// it stands; `name` is what messages show.
struct FileRef {
    FileRef(std::string fileName) : name(std::move(fileName)) {}
    FileRef(const char* fileName) : name(fileName) {}
    FileRef(std::string shownName, int openFd) : name(std::move(shownName)), fd(openFd) {}

    std::string name;
    int fd = -1;
};

// Lines end at CR LF, a lone CR or a lone LF, and the text at its first NUL; no byte is
// converted. On failure `lines` is left as it was.
void ReadTextLines(TStringList& lines, const FileRef& file);

struct FileContent {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// How many bytes a file may have, told from its first kFileHeadBytes (all of a shorter file):
// nothing for no limit.
using SizeLimit = std::function<std::optional<std::size_t>(std::string_view head)>;
inline constexpr std::size_t kFileHeadBytes = 64 * 1024;

// A file has more bytes than the limit it is read with.
class EFileTooLarge : public Exception {
public:
    explicit EFileTooLarge(std::size_t bytes)
        : Exception("the file is larger than " + std::to_string(bytes) + " bytes"), limit(bytes) {}

    std::size_t limit;
};

// The raw bytes, for a reader that decodes them before cutting them into lines. With `limitOf`,
// a file larger than its limit raises EFileTooLarge before more than its head is read: a regular
// file by its size, a pipe or a device once it has given one byte more than the limit.
FileContent ReadFileContent(const FileRef& file, const SizeLimit& limitOf = {});

// The lines of `text`, ended as ReadTextLines ends them, in a list that takes the text over: they
// are views into it, so that a large file is not copied again.
TStringList CutTextLines(std::unique_ptr<char[]> text, std::size_t size);

// Each line followed by CR LF, saved as FileSave saves: an existing file's old content survives
// every failure.
void WriteTextLines(const TStringList& lines, const FileRef& file);

// For text encoded elsewhere, line breaks included; saved as WriteTextLines saves.
void WriteTextFile(std::string_view bytes, const FileRef& file);

// Hands each piece of a text, encoded and in order, to `piece`.
using TextPieces = std::function<void(const std::function<void(std::string_view piece)>& piece)>;

// The pieces `make` hands over, saved one after another as WriteTextLines saves. Where the file
// is written aside they go to it a block at a time as they come; a stream or a descriptor given
// open gets them once all are made, in room for `expectedBytes` made at once, so that a failure
// of `make` writes nothing anywhere.
void WriteTextPieces(const TextPieces& make, std::size_t expectedBytes, const FileRef& file);

} // namespace sermora
