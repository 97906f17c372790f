#pragma once

#include "audio/SoundFormat.h"
#include "audio/SoundWorkers.h"
#include "audio/SpeechEngine.h"
#include "books/BookInfo.h"
#include "document/DecodedText.h"
#include "document/TextFile.h"
#include "speakable/SpeakableText.h"

#include <string>
#include <vector>

namespace sermora {

struct SoundOptions {
    SoundFormat format = SoundFormat::Ogg;
    bool splitChapters = false; // one file per chapter (see FindChapters) into a folder
    int workers = 0;            // rendering processes at a time; 0: one for each processor (see UsableWorkers)
    // The book's title, the one file's title and every file's album, its author, the artist, its
    // year and its cover.
    BookInfo book;
    int bitrate = 0; // bits a second where SoundFormatHasBitrate; 0: the format's default
    // Take again what an earlier run of the same render finished: the chapter files already
    // made from the same input, or the samples kept of an unfinished one-file render.
    bool resume = true;
};

// What the sound tells of `book`: the book's own title and author, or for a book that gives no
// title, such as a plain text, `fileStem`, the name of the file it was read from.
BookInfo SoundBookInfo(BookInfo book, std::string fileStem);

// The SSML documents the engine renders for one file of the whole text, in order: what SaveSound
// renders without chapters, for any other use of the same samples.
std::vector<std::string> SoundDocuments(DecodedText& text, const SpeakableOptions& speakable);

// Renders the processed text to sound with `engine`, the voices switching where its SSML output
// (MakeSsmlBody with `speakable`'s voices, named as the engine selects them) switches. `target` is the file, or with splitChapters the folder (made when missing) that
// gets "NNN - Title.ext" for each chapter; one file of a book of several chapters marks where
// each starts, with its title, where the format holds marks. Each file is complete under its name
// or not there at all; files of chapters finished before a failure or a cancellation stay. With
// `resume`, a chapter file there that carries the key of what this render would make of it
// (SoundFileKey, in its tags) is kept, and only the others are rendered; a one-file render keeps
// the samples of each document it renders in SampleCacheFolder(), takes them from there instead
// of rendering them again, and removes them once the file is complete, so that a render stopped
// before its end gives, run again, the file an uninterrupted one would. control's note tells how
// many chapters were kept and rendered. The workers are as many
// as UsableWorkers lets run on this machine, which control's note tells when they are fewer than
// asked. Raises ESoundError for a voice the engine lacks, and the failures of RenderInWorkers and
// WriteSoundFile.
void SaveSound(DecodedText text, const SpeakableOptions& speakable, SpeechEngine& engine,
               const SoundOptions& options, const FileRef& target, const RenderControl& control);

} // namespace sermora
