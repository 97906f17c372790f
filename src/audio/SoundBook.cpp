#include "audio/SoundBook.h"

#include "audio/BookChapters.h"
#include "audio/ChapterFileName.h"
#include "audio/KeptSound.h"
#include "audio/RenderKey.h"
#include "audio/SampleCache.h"
#include "audio/SoundFile.h"
#include "audio/WorkerCount.h"
#include "document/FileErrors.h"
#include "speakable/SsmlWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace sermora {

namespace {

// The engine renders one SSML document of about this many bytes at a time: enough text for it
// to run at full speed, little enough sound for the samples held while earlier documents are
// written (some 10 MB each, at 22 050 Hz).
constexpr std::size_t kDocumentBytes = 16 * 1024;

// The SSML body lines of `text`, line i of the text as line i.
std::vector<std::string> SsmlBodyLines(DecodedText text, SpeakableOptions speakable)
{
    speakable.spoken.phonemeInput = true; // EspeakEngine renders with phoneme input on
    std::vector<std::string> lines;
    MakeSsmlBody(std::move(text), speakable, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The SSML document of the body lines [first, end).
std::string DocumentOf(const std::vector<std::string>& body, std::size_t first, std::size_t end)
{
    std::string document;
    SsmlWriter::WriteDocument(
        [&](const LineReceiver& receiver) {
            for (std::size_t i = first; i < end; ++i)
                receiver(body[i]);
        },
        [&](std::string_view line) { document.append(line).append("\n"); });
    return document;
}

// The SSML documents of the lines [first, end): as few as keep each near kDocumentBytes, its
// head and tail counted with its lines.
std::vector<std::string> DocumentsOf(const std::vector<std::string>& body, std::size_t first, std::size_t end)
{
    const std::size_t frame = DocumentOf(body, first, first).size();
    std::vector<std::string> documents;
    std::size_t start = first;
    std::size_t bytes = frame;
    for (std::size_t i = first; i < end; ++i) {
        bytes += body[i].size() + 1;
        if (bytes >= kDocumentBytes || i + 1 == end) {
            documents.push_back(DocumentOf(body, start, i + 1));
            start = i + 1;
            bytes = frame;
        }
    }
    if (documents.empty())
        documents.push_back(DocumentOf(body, first, first));
    return documents;
}

void MakeFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw CreateError(folder, errno);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw CreateError(folder, ENOTDIR);
}

SoundTags BookTags(const BookInfo& book)
{
    SoundTags tags;
    tags.title = book.title;
    tags.artist = book.author;
    tags.album = book.title;
    tags.year = book.year;
    tags.cover = book.cover;
    return tags;
}

std::string KeptNote(std::size_t chapters, std::size_t kept)
{
    return std::to_string(chapters) + (chapters == 1 ? " chapter: " : " chapters: ") + std::to_string(kept)
           + " kept from an earlier run, " + std::to_string(chapters - kept) + " rendered";
}

// One file per chapter into `folder`: the jobs of the chapters whose files are not there yet
// as this render would make them.
void SaveChapterFiles(SpeechEngine& engine, const std::vector<std::string>& body,
                      const std::vector<Chapter>& chapters, const SoundOptions& options, const std::string& folder,
                      int workers, const RenderControl& control)
{
    MakeFolder(folder);
    std::vector<SoundJob> jobs;
    std::vector<int> jobChapters; // the chapter number of each job
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& chapter = chapters[i];
        const int number = static_cast<int>(i + 1);
        SoundTags tags = BookTags(options.book);
        tags.title = chapter.title;
        tags.track = number;
        JobSoundFile file{folder + "/"
                              + ChapterFileName(number, static_cast<int>(chapters.size()), chapter.title,
                                                SoundFormatName(options.format)),
                          options.format, std::move(tags), options.bitrate};
        std::vector<std::string> documents =
            DocumentsOf(body, static_cast<std::size_t>(chapter.first), static_cast<std::size_t>(chapter.end));
        const std::string key = SoundFileKey(SamplesKey(engine, documents), file);
        if (options.resume && SoundFileHasKey(file.path, file.format, key)) {
            if (control.chapterReady)
                control.chapterReady(number);
            continue;
        }
        file.tags = WithRenderKey(std::move(file.tags), key);
        jobs.push_back({std::move(documents), std::move(file), std::nullopt});
        jobChapters.push_back(number);
    }
    if (control.note)
        control.note(KeptNote(chapters.size(), chapters.size() - jobs.size()));
    RenderControl counting = control;
    counting.jobDone = [&](std::size_t job) {
        if (control.chapterReady)
            control.chapterReady(jobChapters[job]);
        if (control.jobDone)
            control.jobDone(job);
    };
    RenderInWorkers(engine, jobs, workers, {}, counting);
}

// The jobs of one file of the whole book, a document each, each kept in `cacheFolder` unless it
// is empty, and the first job of each chapter.
struct StreamedBook {
    std::vector<SoundJob> jobs;
    std::vector<std::size_t> chapterJobs;
};

StreamedBook StreamedJobs(const SpeechEngine& engine, const std::vector<std::string>& body,
                          const std::vector<Chapter>& chapters, const SoundOptions& options,
                          const std::string& cacheFolder)
{
    StreamedBook book;
    for (const Chapter& chapter : chapters) {
        book.chapterJobs.push_back(book.jobs.size());
        for (std::string& document :
             DocumentsOf(body, static_cast<std::size_t>(chapter.first), static_cast<std::size_t>(chapter.end))) {
            SoundJob job{{std::move(document)}, std::nullopt, std::nullopt};
            if (!cacheFolder.empty()) {
                const std::string key = SamplesKey(engine, job.documents);
                job.keep = JobKeep{KeptSamplesPath(cacheFolder, key), key, options.resume, kSampleCacheLimit};
            }
            book.jobs.push_back(std::move(job));
        }
    }
    return book;
}

// A mark for each chapter of a book that has several; one without a heading is called by its
// number.
std::vector<SoundChapter> ChapterMarks(const std::vector<Chapter>& chapters)
{
    std::vector<SoundChapter> marks;
    for (std::size_t i = 0; chapters.size() > 1 && i < chapters.size(); ++i)
        marks.push_back({0, chapters[i].title.empty() ? std::to_string(i + 1) : chapters[i].title});
    return marks;
}

// The chapters all of whose jobs took kept samples.
std::size_t KeptChapters(const std::vector<bool>& kept, const StreamedBook& book)
{
    std::size_t chapters = 0;
    for (std::size_t i = 0; i < book.chapterJobs.size(); ++i) {
        const std::size_t end = i + 1 < book.chapterJobs.size() ? book.chapterJobs[i + 1] : kept.size();
        chapters += std::all_of(kept.begin() + static_cast<std::ptrdiff_t>(book.chapterJobs[i]),
                                kept.begin() + static_cast<std::ptrdiff_t>(end), [](bool job) { return job; });
    }
    return chapters;
}

// The one file of the whole book, its documents' samples kept until it is complete.
void SaveOneFile(SpeechEngine& engine, const std::vector<std::string>& body, const std::vector<Chapter>& chapters,
                 const SoundOptions& options, const FileRef& target, int workers, const RenderControl& control)
{
    std::string cacheFolder = SampleCacheFolder();
    if (!cacheFolder.empty() && MakeSampleCacheFolder(cacheFolder))
        TrimSampleCache(cacheFolder, kSampleCacheLimit);
    else
        cacheFolder.clear(); // rendered as ever, only without resuming
    const StreamedBook book = StreamedJobs(engine, body, chapters, options, cacheFolder);
    SoundTags tags = BookTags(options.book);
    tags.chapters = ChapterMarks(chapters);
    std::vector<bool> kept;
    WriteSoundFile(target, options.format, engine.SampleRate(), tags, options.bitrate, [&](SoundWriter& writer) {
        RenderControl marking = control;
        marking.jobDone = [&](std::size_t job) {
            const auto next = std::ranges::find(book.chapterJobs, job + 1);
            if (next != book.chapterJobs.end())
                writer.StartChapter(static_cast<std::size_t>(next - book.chapterJobs.begin()));
        };
        kept = RenderInWorkers(engine, book.jobs, workers,
                               [&](std::span<const std::int16_t> samples) { writer.Write(samples); }, marking);
    });
    for (const SoundJob& job : book.jobs)
        if (job.keep)
            std::remove(job.keep->path.c_str());
    if (control.note)
        control.note(KeptNote(chapters.size(), KeptChapters(kept, book)));
}

} // namespace

std::vector<std::string> SoundDocuments(DecodedText& text, const SpeakableOptions& speakable)
{
    const std::vector<std::string> body = SsmlBodyLines(text, speakable);
    return DocumentsOf(body, 0, body.size());
}

BookInfo SoundBookInfo(BookInfo book, std::string fileStem)
{
    if (book.title.empty())
        book.title = std::move(fileStem);
    return book;
}

void SaveSound(DecodedText text, const SpeakableOptions& speakable, SpeechEngine& engine,
               const SoundOptions& options, const FileRef& target, const RenderControl& control)
{
    engine.CheckVoice(speakable.authorVoice);
    for (const std::string& voice : SpeechVoicesOf(speakable))
        engine.CheckVoice(voice);
    // The chapters are told from the text as it was read, before the passes mark it.
    const std::vector<Chapter> chapters = FindChapters(text, options.book);
    const std::vector<std::string> body = SsmlBodyLines(std::move(text), speakable);
    const WorkerCount workers = UsableWorkers(options.workers, ThisMachine());
    if (!workers.note.empty() && control.note)
        control.note(workers.note);
    if (options.splitChapters)
        SaveChapterFiles(engine, body, chapters, options, target.name, workers.count, control);
    else
        SaveOneFile(engine, body, chapters, options, target, workers.count, control);
}

} // namespace sermora
