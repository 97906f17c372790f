#pragma once

#include "audio/AvOutput.h"
#include "audio/SoundEncoder.h"
#include "audio/SoundFormat.h"

#include <cstdio>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwrContext;

namespace sermora {

// FFmpeg's encoders and muxers, for Ogg Vorbis, Opus, MP3 and M4B (AAC in MP4): one encoder over
// the whole sound, so a file of many chapters plays without gaps, its tags, cover and chapter
// marks (Ogg's CHAPTERnnn comments, ID3v2.4 CHAP and CTOC frames, MP4 chapters) where the format
// holds them. The muxers write the chapters in the head of the file, before the sound (MP4 its
// chapter track), so with chapters the packets wait in a scratch file until the marks are known. Raises
// ESoundError when FFmpeg cannot encode, EWriteError when the output failed.
class AvEncoder final : public SoundEncoder {
public:
    // `bitrate`: bits a second, 0 for the format's default.
    AvEncoder(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags, int bitrate);
    ~AvEncoder() override;

    void Write(std::span<const std::int16_t> samples) override;
    void Finish(const std::vector<SoundChapter>& chapters) override;

private:
    void Release() noexcept;
    bool InOgg() const;
    void OpenEncoder(int bitrate);
    void OpenMuxer();
    void AddCover();
    void SetChapters(const std::vector<SoundChapter>& chapters);
    void AddChapterComments();
    void WriteHeader();
    void EncodeFrames(bool all);
    void Encode(AVFrame* frame);
    void Mux(AVPacket* packet);
    void Spool(const AVPacket& packet);
    void Unspool();
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void CheckOutput() const;

    AvOutput output_;
    SoundFormat format_;
    int inRate_;
    SoundTags tags_;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFormatContext* muxer_ = nullptr;
    int audioStream_ = 0;
    bool headerWritten_ = false;
    std::int64_t nextPts_ = 0;        // in samples at the file's rate
    std::uint64_t samplesIn_ = 0;     // at the rendering rate
    std::FILE* spool_ = nullptr;      // packets waiting for the header
    std::vector<SoundChapter> chapters_;
};

// The bits a second a format is encoded at by default: 64 kb/s mono suits speech in AAC, Vorbis
// and MP3, and Opus the same at half.
int DefaultBitrate(SoundFormat format);

} // namespace sermora
