/*
 * Makes the file a sound is written to. A named path gets a replacement file in the path's folder,
 * which takes the owner, group and permissions of a regular file already there. Commit renames it
 * onto the path. A descriptor given open is used as it is. WriteSoundFile keeps the order: target,
 * writer, `produce`, Finish, then Commit, so the name is taken only after the encoder has
 * completed the file.
 */
#include "audio/SoundFileTarget.h"

#include "document/FileDescriptor.h"
#include "document/FileErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace sermora {

SoundFileTarget::SoundFileTarget(const FileRef& file) : file_(file)
{
    // An open descriptor is written in place and needs no replacement.
    if (file_.fd >= 0)
        return;
    const std::string& path = file_.name;
    const std::size_t slash = path.rfind('/');
    // Splits at the last slash: "book.wav" gives folder "." and name "book.wav", "/x.wav" gives
    // "/" and "x.wav", "out/a.wav" gives "out" and "a.wav".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash, such as "out/", leaves no name.
    if (name.empty())
        throw CreateError(path, EISDIR);
    // An existing file hands its owner, group and permissions on to the new one.
    struct stat info;
    FileDescriptor existing;
    // lstat looks at a symbolic link itself, so a link at the path is neither directory nor
    // regular file here and hands on no attributes.
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw CreateError(path, EISDIR);
        if (S_ISREG(info.st_mode))
            existing = FileDescriptor::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } else if (errno != ENOENT) {
        throw CreateError(path, errno);
    }
    const ReplacedFile replaced{existing.Get(), info};
    if (const int error = replacement_.Create(folder, name, existing.IsOpen() ? &replaced : nullptr))
        throw CreateError(path, error);
}

void SoundFileTarget::Commit()
{
    // A descriptor given open has nothing to rename.
    if (file_.fd >= 0)
        return;
    if (replacement_.Commit(file_.name) != 0)
        throw EWriteError();
}

void WriteSoundFile(const FileRef& file, SoundFormat format, int sampleRate, const SoundTags& tags,
                    const std::function<void(const SampleSink&)>& produce)
{
    SoundFileTarget target(file);
    SoundWriter writer(target.Fd(), format, sampleRate, tags);
    produce([&writer](std::span<const std::int16_t> samples) { writer.Write(samples); });
    writer.Finish();
    target.Commit();
}

} // namespace sermora
