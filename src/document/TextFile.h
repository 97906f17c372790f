#pragma once

#include "document/TStringList.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Lines end at CR LF, a lone CR or a lone LF, and the text at its first NUL, as the program has
// always read them; no byte is converted. On failure `lines` is left as it was.
void ReadTextLines(TStringList& lines, const FileRef& file);

struct FileContent {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// The raw bytes, for a reader that decodes them before cutting them into lines.
FileContent ReadFileContent(const FileRef& file);

// The lines are views into `text`, so that a large file is not copied again.
std::vector<std::string_view> CutTextLines(const char* text, std::size_t size);

// Each line followed by CR LF, saved as FileSave saves: an existing file's old content survives
// every failure.
void WriteTextLines(const TStringList& lines, const FileRef& file);

// For text encoded elsewhere, line breaks included; saved as WriteTextLines saves.
void WriteTextFile(std::string_view bytes, const FileRef& file);

} // namespace sermora
