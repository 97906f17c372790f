#pragma once

#include "books/BookReader.h"
#include "dialogue/BookCharacters.h"
#include "dialogue/VoiceTags.h"
#include "document/DecodedText.h"
#include "document/TextFile.h"
#include "document/TextEncoding.h"
#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sermora {

// The passes over the whole document (ProcessDialogues), or line by line as in a printed book
// (ProcessBookDialogues).
enum class DialogueMode { Exact, Book };

// SAPI 5 XML voice tags, the program's own output, or an SSML 1.1 document.
enum class OutputFormat { Sapi, Ssml };

// A character with a voice of its own: its name, in Windows-1251 as the document's, and the
// voice, named as the other voices.
struct CharacterVoice {
    std::string name;
    std::string voice;
};

struct SpeakableOptions {
    DialogueMode mode = DialogueMode::Exact;
    OutputFormat format = OutputFormat::Sapi;
    std::optional<TextEncoding> outputEncoding; // nothing: the input's; SSML is always UTF-8
    // UTF-8; in Windows-1251 as the voice lists show them, with close equivalents.
    std::string authorVoice;
    std::string speechVoice;
    // In book mode, the voices of the speakers the text tells (BookSpeakers): of men and of women
    // (empty: not given), and of characters of their own. With none of them, the speech voice
    // speaks all speech, as ever.
    std::string maleVoice;
    std::string femaleVoice;
    std::vector<CharacterVoice> characterVoices;
    // The genders of characters that the user settled, by name.
    std::vector<SettledName> settledNames;
    // How the text is said: SSML always says it so, SAPI tags only when `spokenSapi` asks.
    SpokenOptions spoken;
    bool spokenSapi = false;
    // The rate and pitch of each voice, which SSML carries and SAPI tags do not.
    VoiceProsodies prosody;
};

// Whether any speaker has a voice other than the speech voice.
bool HasSpeakerVoices(const SpeakableOptions& options);

// The speech voices of a run in the order of SpeakerVoice: the speech voice, the voices of men
// and of women (the speech voice where not given), and the characters' own.
std::vector<std::string> SpeechVoicesOf(const SpeakableOptions& options);

// The rates and pitches of the voices of a run by VoiceNumber: the author's, then those of
// SpeechVoicesOf. A voice of men or of women that is not given, and a character's own, speak at
// the speech voice's.
std::vector<Prosody> ProsodiesOf(const SpeakableOptions& options);

// Where a NUL character ended a text before the end of its file.
struct TextCut {
    std::size_t offset = 0; // of the NUL, in bytes from the start of the file
    std::size_t fileSize = 0;
    // A Unicode encoding other than the one read that the bytes look like: read in that one, the
    // NUL may be no character but a byte of one.
    std::optional<TextEncoding> lookAlike;
};

// A text file or a book read to be made speakable, why it was read in its encoding, and where
// it was cut.
struct InputText {
    DecodedText text;
    std::string encodingReason; // "given", what DetectEncoding found, or the book's format and encoding
    std::optional<TextCut> cut; // nothing when the text goes on to the end of the file
    BookFormat format = BookFormat::Text;
    std::vector<std::string> warnings; // what a book's reader mended
    BookInfo info;                     // what a book says of itself; nothing for a text
};

// The encoding of the output for a text read in `input`. Raises EConvertError for SSML in any
// encoding but UTF-8.
TextEncoding OutputEncodingOf(const SpeakableOptions& options, TextEncoding input);

// Hands each line of the output file to `receiver`. SAPI tags come out as the GUI's run writes
// them, re-encoded, with the characters Windows-1251 lacks in their places, so that every
// encoding reads the same.
// KOI8-R, which has no em dash, gets a hyphen-minus where a switch puts one; an output in the
// input's Unicode encoding keeps its byte-order mark. Raises EConvertError for a character the
// output encoding lacks.
void MakeSpeakable(DecodedText& text, const SpeakableOptions& options, const LineReceiver& receiver);

// Reads the file, whole before anything else, as `format` or, when nothing is given, as the
// format DetectBookFormat tells from its bytes. A text is read in `encoding`, or in the one
// DetectEncoding tells when nothing is given, and where a NUL ended it is told; a book is read in
// the encoding it declares, whatever `encoding` says, into UTF-8 lines with their kinds. Raises
// the errors of ReadFileContent and DecodeText, and EBookError for a book that cannot be read.
InputText ReadInputText(const FileRef& file, std::optional<TextEncoding> encoding,
                        std::optional<BookFormat> format = std::nullopt);

// Saves the output to `file` as WriteTextFile does, with CR LF in the output encoding, which it
// returns; nothing is written when anything fails before.
TextEncoding SaveSpeakable(DecodedText& text, const SpeakableOptions& options, const FileRef& file);

// Saves the lines of `text` as they were read, without voice switches, each followed by CR LF in
// the text's own encoding, its byte-order mark kept: a Windows-1251 text as WriteTextLines saves
// it. Raises the errors of WriteTextFile.
void SaveAsRead(const DecodedText& text, const FileRef& file);

} // namespace sermora
