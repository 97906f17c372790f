#pragma once

#include "document/TStringList.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sermora {

// A file to read or save: by its name, or as a descriptor already open (a standard stream) that
// is used as it stands, with the name its messages show.
struct FileRef {
    FileRef(std::string fileName) : name(std::move(fileName)) {}
    FileRef(const char* fileName) : name(fileName) {}
    FileRef(std::string shownName, int openFd) : name(std::move(shownName)), fd(openFd) {}

    std::string name;
    int fd = -1;
};

// Replaces the content of `lines` with the lines of the named file. The file is cut into lines at
// CR LF, a lone CR or a lone LF, and ends at its first NUL byte; a line break just before the end
// adds no empty line; no other byte is special and nothing is converted. The file is locked against
// writers while it is read and not held open afterwards. Raises EFOpenError when the file cannot be
// opened and EReadError when reading it fails; in both cases `lines` is left as it was.
void ReadTextLines(TStringList& lines, const FileRef& file);

// The bytes of a whole file.
struct FileContent {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// The whole content of the named file, read and locked as ReadTextLines reads it, for a reader
// that decodes it before cutting it into lines. Raises EFOpenError and EReadError.
FileContent ReadFileContent(const FileRef& file);

// Cuts `size` bytes of `text` into lines as ReadTextLines does: at CR LF, a lone CR or a lone
// LF, up to the first NUL, a line break just before the end adding no empty line. The lines are
// views into `text`.
std::vector<std::string_view> CutTextLines(const char* text, std::size_t size);

// Writes every line of `lines` followed by CR LF to the named file, replacing an existing file
// without a question. The new content goes to a new file in the same folder that then takes the
// old one's place, so a failure leaves the old file as it was; a symbolic link stays and its
// target is replaced. What cannot be replaced is written where it is: a device or FIFO, a file
// with several hard links, a file in a folder that refuses new files, and an open file behind a
// /proc link such as /dev/stdout, which is appended to as the stream it is. A read-only file, or
// one locked by another program, is refused. Raises EFCreateError when the file cannot be created
// and EWriteError when not all bytes reach it.
void WriteTextLines(const TStringList& lines, const FileRef& file);

// Writes `bytes` as the whole content of the named file, as WriteTextLines writes its lines: for
// a file whose lines are made in another encoding, line breaks included.
void WriteTextFile(std::string_view bytes, const FileRef& file);

} // namespace sermora
