#pragma once

#include "document/FileDescriptor.h"
#include "document/SaveDestination.h"
#include "document/SaveOutput.h"
#include "document/TextFile.h"

#include <functional>

namespace sermora {

// How a failed write of the new content is told.
enum class WriteFailureText {
    StreamWriteError, // "Stream write error", the text saves' message whatever failed
    FileAndCause,     // "Cannot write "<full path>": <system text>"
};

// What writes the whole new content of a file to the output it is given, once. It raises
// EWriteError when a write fails (the output knows why), or whatever else stops it.
using ContentWriter = std::function<void(SaveOutput& output)>;

// Saving a file without losing its old content, for every writer. By name: a symbolic link is
// followed to its target; a device or FIFO takes the content directly, as a stream; a regular
// file is replaced by a complete new one with its owner, group, permissions, ACL and user
// attributes; where it cannot be replaced (other names, a folder that refuses new files, an owner
// the new file cannot keep), the new content is made complete in a scratch file first and then
// written over the old one in place, under a durable copy of the old (see SaveCopy). A descriptor
// given open (a standard stream) is written where it stands. A regular file is locked against
// other saves while it is written; every write, sync and close is checked, and any failure
// leaves the old content as it was.
class FileSave {
public:
    // Finds what `file` stands for, opening nothing yet. Raises EFCreateError.
    FileSave(const FileRef& file, WriteFailureText failureText);

    // Whether the output will be able to seek: not on a device, FIFO or pipe, nor in a file
    // given open for appending. A writer that must seek refuses the others before Save.
    bool Seekable() const noexcept { return seekable_; }

    // Whether the content is written aside, into a new file that takes the old one's place only
    // when it is whole, so that a writer failing midway leaves nothing of what it wrote: not so
    // for a stream or a descriptor given open, which take each write as it comes.
    bool WritesAside() const noexcept;

    // Saves what `write` writes. Raises EFCreateError when the file cannot be made or locked,
    // EWriteError (with the failure text chosen) when the content cannot be written, and what
    // `write` raises of its own.
    void Save(const ContentWriter& write);

private:
    void SaveToOpenFile(const ContentWriter& write);
    void Replace(FileDescriptor& existing, const ContentWriter& write);
    FileDescriptor Spool(const ContentWriter& write, off_t& size);
    void WriteInPlace(FileDescriptor& file, const FileDescriptor& content, off_t size);
    void WriteContent(const ContentWriter& write, SaveOutput& output);
    [[noreturn]] void Fail(int error, const std::string& note = {});

    FileRef file_;
    WriteFailureText failureText_;
    SaveDestination target_;
    bool seekable_ = true;
};

} // namespace sermora
