/*
 * Encodes 16-bit mono samples into Ogg Vorbis, Opus, MP3 or M4B through FFmpeg, writing to the I/O
 * context of a SaveOutput. The constructor sets up the muxer, then the encoder and resampler, then
 * the stream with its tags, cover and chapters. Write resamples each block into a FIFO and encodes
 * whole frames from it, and Finish drains the resampler and encoder and closes the file. With no
 * chapters the header is written at once and packets go straight to the muxer; with chapters the
 * packets wait in a scratch file until Finish writes the header and replays them. Failures throw
 * ESoundError with FFmpeg's text, or EWriteError when the output has recorded an error.
 */
#include "audio/AvEncoder.h"

#include "audio/CoverPicture.h"
#include "books/CoverImage.h"
#include "audio/SoundError.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace sermora {

namespace {

// What FFmpeg needs to make a format: its encoder and muxer by FFmpeg's names, and whether the
// cover becomes a picture stream of its own.
struct FormatParts {
    const char* encoder;
    const char* muxer;
    bool cover; // the muxer takes the cover as an attached picture
};

FormatParts PartsOf(SoundFormat format)
{
    switch (format) {
    case SoundFormat::Ogg: return {"libvorbis", "ogg", false};
    case SoundFormat::Opus: return {"libopus", "ogg", false};
    case SoundFormat::Mp3: return {"libmp3lame", "mp3", true};
    case SoundFormat::M4b: return {"aac", "ipod", true};
    // Wav and Flac get no encoder or muxer here; their parts are null.
    case SoundFormat::Wav:
    case SoundFormat::Flac: break;
    }
    return {nullptr, nullptr, false};
}

// "00:01:02.345", as Ogg's chapter comments tell a time.
std::string ChapterTime(std::int64_t samples, int rate)
{
    // Milliseconds truncated toward zero: 1481040 samples at 24000 Hz give 61710 ms, printed as
    // 00:01:01.710.
    const std::int64_t ms = samples * 1000 / rate;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

// FFmpeg's own messages are not the program's: its failures come back as errors.
void SilenceFfmpeg()
{
    // A function-local static runs its initialiser once per process, so only the first encoder
    // sets the log level.
    static const bool silenced = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)silenced;
}

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Samples go through the resampler in blocks of at most this many.
constexpr std::size_t kBlock = 1 << 12;

// What a packet waiting in the scratch file is stored with, before its bytes.
struct SpooledPacket {
    // Written raw with fwrite and read back by Unspool in the same run, so the struct's in-memory
    // layout is the scratch file's format; size counts the packet bytes that follow it.
    std::int64_t pts;
    std::int64_t dts;
    std::int64_t duration;
    std::int32_t flags;
    std::int32_t size;
};

} // namespace

int DefaultBitrate(SoundFormat format)
{
    // Bits per second, used when the caller gives none (a bitrate of 0 or less).
    return format == SoundFormat::Opus ? 32000 : 64000;
}

AvEncoder::AvEncoder(SaveOutput& output, SoundFormat format, int sampleRate, const SoundTags& tags, int bitrate)
    : output_(output), format_(format), inRate_(sampleRate), tags_(tags)
{
    SilenceFfmpeg();
    try {
        const FormatParts parts = PartsOf(format);
        // The muxer is allocated first because OpenEncoder reads its global-header flag, and the
        // encoder is opened before OpenMuxer copies its parameters to the stream.
        const int error = avformat_alloc_output_context2(&muxer_, nullptr, parts.muxer, nullptr);
        if (error < 0)
            Fail("this FFmpeg has no muxer for it", error);
        OpenEncoder(bitrate);
        OpenMuxer();
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (packet_ == nullptr || frame_ == nullptr)
            throw std::bad_alloc();
        SetChapters(tags_.chapters);
        // With chapters the header waits for Finish, which knows the final chapters and the
        // sound's length, so until then the packets are kept in a scratch file.
        if (tags_.chapters.empty()) {
            WriteHeader();
        } else if ((spool_ = std::tmpfile()) == nullptr) {
            Fail("cannot make a scratch file for its sound", AVERROR(errno));
        }
    } catch (...) {
        // A constructor that throws runs no destructor, so what was made so far is freed here,
        // with the members not yet made still null.
        Release();
        throw;
    }
}

AvEncoder::~AvEncoder()
{
    Release();
}

void AvEncoder::Release() noexcept
{
    if (spool_ != nullptr)
        std::fclose(std::exchange(spool_, nullptr));
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    av_audio_fifo_free(std::exchange(fifo_, nullptr));
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    if (muxer_ != nullptr)
        muxer_->pb = nullptr; // AvOutput's own
    avformat_free_context(std::exchange(muxer_, nullptr));
}

void AvEncoder::OpenEncoder(int bitrate)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(PartsOf(format_).encoder);
    if (codec == nullptr)
        Fail(std::string("this FFmpeg has no ") + PartsOf(format_).encoder + " encoder", AVERROR_ENCODER_NOT_FOUND);
    codec_ = avcodec_alloc_context3(codec);
    if (codec_ == nullptr)
        throw std::bad_alloc();
    const int fileRate = SoundFileRate(format_, inRate_);
    codec_->sample_rate = fileRate;
    // The resampler converts into the encoder's first listed sample format, or into S16 when the
    // codec lists none.
    codec_->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&codec_->ch_layout, 1);
    codec_->bit_rate = bitrate > 0 ? bitrate : DefaultBitrate(format_);
    // With a time base of one sample, frame timestamps count samples at the file's rate.
    codec_->time_base = {1, fileRate};
    // The same book gives the same bytes every time.
    codec_->flags |= AV_CODEC_FLAG_BITEXACT;
    // When the muxer keeps the codec headers itself, the encoder puts them in its extradata rather
    // than in the packets.
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // FFmpeg's AAC encoder searches its quantisers at length by default; its fast coder takes
    // some two thirds of the time, and at speech's 64 kb/s mono it is not heard.
    AVDictionary* options = nullptr;
    if (format_ == SoundFormat::M4b)
        av_dict_set(&options, "aac_coder", "fast", 0);
    int error = avcodec_open2(codec_, codec, &options);
    av_dict_free(&options);
    // The message gives the rate in whole kb/s: 64000 b/s shows as 64.
    if (error < 0)
        Fail("the encoder refuses " + std::to_string(codec_->bit_rate / 1000) + " kb/s mono at "
                 + std::to_string(fileRate) + " Hz",
             error);

    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // From mono S16 at the caller's rate to the encoder's layout and sample format at the rate
    // SoundFileRate gives for the file.
    error = swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, codec_->sample_fmt, fileRate, &mono,
                                AV_SAMPLE_FMT_S16, inRate_, 0, nullptr);
    if (error >= 0)
        error = swr_init(resampler_);
    if (error < 0)
        Fail("cannot resample the sound", error);
    // Holds converted samples between Write calls until a whole frame is there; kBlock is only its
    // starting size, as av_audio_fifo_write grows it.
    fifo_ = av_audio_fifo_alloc(codec_->sample_fmt, 1, static_cast<int>(kBlock));
    if (fifo_ == nullptr)
        throw std::bad_alloc();
}

void AvEncoder::OpenMuxer()
{
    muxer_->pb = output_.Context();
    muxer_->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* stream = avformat_new_stream(muxer_, nullptr);
    if (stream == nullptr)
        throw std::bad_alloc();
    // The sound is stream 0; the cover, when added, becomes stream 1, which WriteHeader writes to.
    audioStream_ = stream->index;
    // Copied after avcodec_open2, so the stream takes the opened encoder's parameters, extradata
    // included.
    const int error = avcodec_parameters_from_context(stream->codecpar, codec_);
    if (error < 0)
        Fail("cannot describe its stream", error);
    stream->time_base = codec_->time_base;

    // The Ogg muxer writes the comments of its stream, the others the file's tags.
    AVDictionary** tags = InOgg() ? &stream->metadata : &muxer_->metadata;
    // Empty values are left out, so a tag that has no value writes no key at all.
    const auto set = [tags](const char* key, const std::string& value) {
        if (!value.empty())
            av_dict_set(tags, key, value.c_str(), 0);
    };
    set("title", tags_.title);
    set("artist", tags_.artist);
    set("album", tags_.album);
    set("date", tags_.year);
    if (tags_.track > 0)
        set("track", std::to_string(tags_.track));
    // MP4's tags are a fixed set: the program's own go into its comment, a line each.
    std::string comment;
    // For M4B each extra pair becomes a key=value line of the comment; for the others each is a
    // tag of its own and the comment stays empty, so set writes none.
    for (const auto& [key, value] : tags_.extra) {
        if (format_ == SoundFormat::M4b)
            comment += key + "=" + value + "\n";
        else
            set(key.c_str(), value);
    }
    set("comment", comment);
    if (InOgg())
        set("METADATA_BLOCK_PICTURE", FlacPictureBlockBase64(tags_.cover));
    // MP3 and M4B get a picture stream only when the cover's bytes are of a known image type.
    if (PartsOf(format_).cover && ImageTypeOf(tags_.cover) != ImageType::None)
        AddCover();
}

void AvEncoder::AddCover()
{
    AVStream* stream = avformat_new_stream(muxer_, nullptr);
    if (stream == nullptr)
        throw std::bad_alloc();
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    // Anything not PNG is declared as JPEG.
    stream->codecpar->codec_id = ImageTypeOf(tags_.cover) == ImageType::Png ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG;
    stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    // libavformat wants the size of any picture; neither MP4's covr nor ID3's APIC holds it.
    stream->codecpar->width = 1;
    stream->codecpar->height = 1;
    stream->time_base = {1, 90000};
    av_dict_set(&stream->metadata, "comment", "Cover (front)", 0);
}

bool AvEncoder::InOgg() const
{
    return format_ == SoundFormat::Ogg || format_ == SoundFormat::Opus;
}

void AvEncoder::SetChapters(const std::vector<SoundChapter>& chapters)
{
    // Kept for AddChapterComments, which Finish calls for Ogg.
    chapters_ = chapters;
    // Ogg's marks are comments of the stream, written here (AddChapterComments): the muxer
    // writes none for Vorbis and numbers those of Opus from 000.
    if (InOgg())
        return;
    // Only the first call with chapters makes the entries with their ids and titles; a later call
    // keeps that count and those titles and sets the times alone.
    if (muxer_->nb_chapters == 0 && !chapters.empty()) {
        muxer_->chapters = static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
        if (muxer_->chapters == nullptr)
            throw std::bad_alloc();
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
            if (chapter == nullptr)
                throw std::bad_alloc();
            muxer_->chapters[muxer_->nb_chapters++] = chapter;
            chapter->id = static_cast<std::int64_t>(i + 1);
            // Chapter times are in input samples, the unit of chapters[i].start and samplesIn_, at
            // inRate_ per second.
            chapter->time_base = {1, inRate_};
            av_dict_set(&chapter->metadata, "title", chapters[i].title.c_str(), 0);
        }
    }
    // Each ends where the next starts, the last with the sound.
    for (std::size_t i = 0; i < chapters.size() && i < muxer_->nb_chapters; ++i) {
        AVChapter* chapter = muxer_->chapters[i];
        chapter->start = static_cast<std::int64_t>(chapters[i].start);
        chapter->end = i + 1 < chapters.size() ? static_cast<std::int64_t>(chapters[i + 1].start)
                                               : static_cast<std::int64_t>(samplesIn_);
        // An end before its start is raised to the start. Starts 0 and 48000 with samplesIn_
        // 120000 give 0–48000 and 48000–120000; in the constructor samplesIn_ is 0, so the last
        // chapter ends at its start until Finish sets it again.
        chapter->end = std::max(chapter->end, chapter->start);
    }
}

void AvEncoder::AddChapterComments()
{
    if (!InOgg())
        return;
    AVDictionary** comments = &muxer_->streams[audioStream_]->metadata;
    for (std::size_t i = 0; i < chapters_.size(); ++i) {
        char key[32];
        // Keys count from 001: the first chapter becomes CHAPTER001 with its time and
        // CHAPTER001NAME with its title.
        std::snprintf(key, sizeof key, "CHAPTER%03zu", i + 1);
        av_dict_set(comments, key, ChapterTime(static_cast<std::int64_t>(chapters_[i].start), inRate_).c_str(), 0);
        av_dict_set(comments, (std::string(key) + "NAME").c_str(), chapters_[i].title.c_str(), 0);
    }
}

void AvEncoder::WriteHeader()
{
    int error = avformat_write_header(muxer_, nullptr);
    // The output is checked before the muxer's result, so a failed write is thrown as EWriteError
    // rather than as a sound error.
    CheckOutput();
    if (error < 0)
        Fail("cannot write its head", error);
    headerWritten_ = true;
    // A second stream exists only when AddCover ran; its picture is written once, as a key packet
    // on stream 1, right after the header.
    if (muxer_->nb_streams > 1) {
        // The cover, the one picture of its stream, goes before the sound.
        AVPacket* picture = av_packet_alloc();
        if (picture == nullptr || av_new_packet(picture, static_cast<int>(tags_.cover.size())) < 0) {
            av_packet_free(&picture);
            throw std::bad_alloc();
        }
        std::memcpy(picture->data, tags_.cover.data(), tags_.cover.size());
        picture->stream_index = 1;
        picture->flags |= AV_PKT_FLAG_KEY;
        error = av_write_frame(muxer_, picture);
        av_packet_free(&picture);
        CheckOutput();
        if (error < 0)
            Fail("cannot write its cover", error);
    }
}

void AvEncoder::Write(std::span<const std::int16_t> samples)
{
    std::vector<std::uint8_t> converted;
    const int bytes = av_get_bytes_per_sample(codec_->sample_fmt);
    // Blocks of at most kBlock samples keep the conversion buffer bounded whatever the span's
    // size.
    while (!samples.empty()) {
        const std::span<const std::int16_t> block = samples.first(std::min(samples.size(), kBlock));
        // An upper bound on what the resampler can give for this block, including what it held
        // back; bytes per sample alone size the buffer because the sound is mono.
        const int room = swr_get_out_samples(resampler_, static_cast<int>(block.size()));
        converted.resize(static_cast<std::size_t>(std::max(room, 0) * bytes));
        std::uint8_t* out = converted.data();
        const auto* in = reinterpret_cast<const std::uint8_t*>(block.data());
        const int made = swr_convert(resampler_, &out, room, &in, static_cast<int>(block.size()));
        if (made < 0)
            Fail("cannot resample the sound", made);
        void* planes[] = {converted.data()};
        if (av_audio_fifo_write(fifo_, planes, made) < made)
            throw std::bad_alloc();
        // Counted in input samples, before resampling, the unit of the chapter times.
        samplesIn_ += block.size();
        samples = samples.subspan(block.size());
        EncodeFrames(false);
    }
}

void AvEncoder::EncodeFrames(bool all)
{
    const bool anySize = codec_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    // Codecs that take any frame size get kBlock samples a frame; the others get exactly their
    // frame_size.
    const int frameSize = anySize || codec_->frame_size <= 0 ? static_cast<int>(kBlock) : codec_->frame_size;
    const bool smallLast = codec_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    // Without all, a partial frame stays in the FIFO for the next Write; Finish passes true to
    // send the remainder.
    while (av_audio_fifo_size(fifo_) >= frameSize || (all && av_audio_fifo_size(fifo_) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(fifo_));
        av_frame_unref(frame_);
        frame_->format = codec_->sample_fmt;
        frame_->sample_rate = codec_->sample_rate;
        // With a frame_size of 1024 and 2500 samples at Finish: two frames of 1024, then 452
        // samples, sent as 452 if the codec takes a small last frame and otherwise as 1024 with
        // 572 of silence.
        frame_->nb_samples = anySize || smallLast ? count : frameSize;
        if (av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout) < 0 || av_frame_get_buffer(frame_, 0) < 0)
            throw std::bad_alloc();
        if (frame_->nb_samples > count) // a last frame the encoder wants whole: silence after the sound
            av_samples_set_silence(frame_->data, count, frame_->nb_samples - count, 1, codec_->sample_fmt);
        if (av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), count) < count)
            Fail("cannot take the sound", AVERROR_BUG);
        // Timestamps count samples from 0 and include any padded silence, so they stay contiguous.
        frame_->pts = nextPts_;
        nextPts_ += frame_->nb_samples;
        Encode(frame_);
    }
}

void AvEncoder::Encode(AVFrame* frame)
{
    // A null frame tells the encoder the sound has ended, after which it gives out what it holds.
    int error = avcodec_send_frame(codec_, frame);
    if (error < 0)
        Fail("the encoder failed", error);
    while ((error = avcodec_receive_packet(codec_, packet_)) >= 0) {
        packet_->stream_index = audioStream_;
        // Before the header exists packets cannot be muxed, so they go to the scratch file.
        if (headerWritten_)
            Mux(packet_);
        else
            Spool(*packet_);
        av_packet_unref(packet_);
    }
    // EAGAIN means the encoder wants more input and EOF that it is drained after the null frame;
    // both end the loop without failure.
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        Fail("the encoder failed", error);
}

void AvEncoder::Mux(AVPacket* packet)
{
    // Packets carry the codec's time base and the muxer may give the stream another when it writes
    // the header, so they are rescaled as they are written, spooled ones included.
    av_packet_rescale_ts(packet, codec_->time_base, muxer_->streams[audioStream_]->time_base);
    const int error = av_write_frame(muxer_, packet);
    CheckOutput();
    if (error < 0)
        Fail("cannot write its sound", error);
}

void AvEncoder::Spool(const AVPacket& packet)
{
    const SpooledPacket head{packet.pts, packet.dts, packet.duration, packet.flags, packet.size};
    if (std::fwrite(&head, sizeof head, 1, spool_) != 1
        || std::fwrite(packet.data, 1, static_cast<std::size_t>(packet.size), spool_) != static_cast<std::size_t>(packet.size))
        Fail("cannot hold its sound in a scratch file", AVERROR(errno));
}

void AvEncoder::Unspool()
{
    // Flushed before the rewind so everything written is there to read back.
    if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
        Fail("cannot hold its sound in a scratch file", AVERROR(errno));
    SpooledPacket head;
    while (std::fread(&head, sizeof head, 1, spool_) == 1) {
        if (head.size < 0 || av_new_packet(packet_, head.size) < 0)
            throw std::bad_alloc();
        if (std::fread(packet_->data, 1, static_cast<std::size_t>(head.size), spool_) != static_cast<std::size_t>(head.size))
            Fail("cannot read its sound back from a scratch file", AVERROR(EIO));
        packet_->pts = head.pts;
        packet_->dts = head.dts;
        packet_->duration = head.duration;
        packet_->flags = head.flags;
        packet_->stream_index = audioStream_;
        Mux(packet_);
        av_packet_unref(packet_);
    }
    // The loop ends at the end of the file or on a read error; ferror marks the second as a
    // failure.
    if (std::ferror(spool_))
        Fail("cannot read its sound back from a scratch file", AVERROR(EIO));
    std::fclose(std::exchange(spool_, nullptr));
}

void AvEncoder::Finish(const std::vector<SoundChapter>& chapters)
{
    // What the resampler holds, then what the encoder does.
    const int room = swr_get_out_samples(resampler_, 0);
    // Zero input asks the resampler for the samples it still holds back.
    if (room > 0) {
        std::vector<std::uint8_t> converted(static_cast<std::size_t>(room * av_get_bytes_per_sample(codec_->sample_fmt)));
        std::uint8_t* out = converted.data();
        const int made = swr_convert(resampler_, &out, room, nullptr, 0);
        if (made < 0)
            Fail("cannot resample the sound", made);
        void* planes[] = {converted.data()};
        if (av_audio_fifo_write(fifo_, planes, made) < made)
            throw std::bad_alloc();
    }
    // The resampler's tail goes into the FIFO before the FIFO's remainder becomes frames, and both
    // before the encoder's flush, so no sample is left out.
    EncodeFrames(true);
    Encode(nullptr);
    // samplesIn_ is now the sound's full length, so the last chapter ends with it.
    SetChapters(chapters);
    // The header is still unwritten only when chapters were given at construction: Ogg's chapter
    // comments go in, then the header, then the spooled packets in their order.
    if (!headerWritten_) {
        AddChapterComments();
        WriteHeader();
        Unspool();
    }
    const int error = av_write_trailer(muxer_);
    CheckOutput();
    if (error < 0)
        Fail("cannot complete the file", error);
    // A failed flush is thrown as the output's own error when it recorded one, otherwise as an I/O
    // error.
    if (!output_.Flush()) {
        CheckOutput();
        Fail("cannot complete the file", AVERROR(EIO));
    }
}

void AvEncoder::Fail(const std::string& what, int error) const
{
    // An error recorded by the output is thrown as EWriteError in preference to the FFmpeg
    // failure.
    CheckOutput();
    throw ESoundError("Cannot write " + std::string(SoundFormatName(format_)) + " sound: " + what + " ("
                      + ErrorText(error) + ")");
}

void AvEncoder::CheckOutput() const
{
    if (output_.Output().Error())
        throw EWriteError();
}

} // namespace sermora
