#include "audio/SndfileOutput.h"

#include <cstdio>

namespace sermora {

namespace {

SndfileOutput& Self(void* self) { return *static_cast<SndfileOutput*>(self); }

} // namespace

SF_VIRTUAL_IO* SndfileOutput::Io() noexcept
{
    static SF_VIRTUAL_IO io{&SndfileOutput::Length, &SndfileOutput::Seek, &SndfileOutput::Read,
                            &SndfileOutput::Write, &SndfileOutput::Tell};
    return &io;
}

sf_count_t SndfileOutput::Length(void* self)
{
    return Self(self).output_.Size();
}

sf_count_t SndfileOutput::Seek(sf_count_t offset, int whence, void* self)
{
    SndfileOutput& file = Self(self);
    const SaveOutput& output = file.output_;
    const sf_count_t from = whence == SEEK_CUR ? output.Position() : whence == SEEK_END ? output.Size() : 0;
    const off_t reached = file.output_.Seek(static_cast<off_t>(from + offset));
    file.dropping_ = reached < 0 && !output.Seekable();
    return reached;
}

// Nothing is read back from a file being written.
sf_count_t SndfileOutput::Read(void*, sf_count_t, void*)
{
    return 0;
}

// Every write is told done: the output keeps a failure for the encoder to find after each call,
// and libsndfile's own ways out of a failed write leak what its Ogg encoders hold.
sf_count_t SndfileOutput::Write(const void* data, sf_count_t count, void* self)
{
    SndfileOutput& file = Self(self);
    if (!file.dropping_)
        (void)file.output_.Write(data, static_cast<std::size_t>(count));
    return count;
}

sf_count_t SndfileOutput::Tell(void* self)
{
    return Self(self).output_.Position();
}

} // namespace sermora
