#pragma once

#include "corrections/Correction.h"
#include "dialogue/BookCharacters.h"
#include "dialogue/VoiceTags.h"
#include "document/DecodedText.h"
#include "document/TextEncoder.h"
#include "document/TextFile.h"
#include "document/TextEncoding.h"
#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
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
    // UTF-8, as the voice lists show them; SAPI tags in Windows-1251 give a character the code
    // page lacks a close equivalent.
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
    // The stretches the user gave another voice, checked against the text (CheckCorrectionsFor),
    // in order of paragraph and offset.
    std::vector<Correction> corrections;
};

// The name of a mode as corrections keep it, and as the command line gives it: "exact", "book".
std::string_view ModeName(DialogueMode mode);

// Whether any speaker has a voice other than the speech voice.
bool HasSpeakerVoices(const SpeakableOptions& options);

// The speech voices of a run in the order of SpeakerVoice: the speech voice, the voices of men
// and of women (the speech voice where not given), and the characters' own.
std::vector<std::string> SpeechVoicesOf(const SpeakableOptions& options);

// The rates and pitches of the voices of a run by VoiceNumber: the author's, then those of
// SpeechVoicesOf. A voice of men or of women that is not given, and a character's own, speak at
// the speech voice's.
std::vector<Prosody> ProsodiesOf(const SpeakableOptions& options);

// The encoding of the output for a text read in `input`. Raises EConvertError for SSML in any
// encoding but UTF-8.
TextEncoding OutputEncodingOf(const SpeakableOptions& options, TextEncoding input);

// Hands each line of the output file to `receiver`. SAPI tags come out as the GUI's run writes
// them, re-encoded, with the characters Windows-1251 lacks in their places, so that every
// encoding reads the same.
// KOI8-R, which has no em dash, gets a hyphen-minus where a switch puts one; an output in the
// input's Unicode encoding keeps its byte-order mark. Raises EConvertError for a character the
// output encoding lacks.
void MakeSpeakable(DecodedText text, const SpeakableOptions& options, const LineReceiver& receiver);

// Hands the body lines of the SSML output to `receiver`, line i of the text as line i, without
// the document around them (SsmlWriter::WriteDocument frames them), so that the sound can render
// a long text in documents of its own size.
void MakeSsmlBody(DecodedText text, const SpeakableOptions& options, const LineReceiver& receiver);

// Hands each line of the text, as the passes of the options' mode leave it, with the voice
// switches every output format renders it with (the corrections' included) to `visit`, in
// document order, with `cursor` on that line's foreign characters.
using SwitchedLineVisitor = std::function<void(TStringList::Index index, std::string_view line,
                                               std::span<const VoiceSwitch> switches, ForeignCursor& cursor)>;
void VisitVoiceSwitches(DecodedText text, const SpeakableOptions& options, const SwitchedLineVisitor& visit);

// Saves the output to `file` as WriteTextFile does, with CR LF in the output encoding, which it
// returns; nothing is written when anything fails before.
TextEncoding SaveSpeakable(DecodedText text, const SpeakableOptions& options, const FileRef& file);

// Saves the lines of `text` as they were read, without voice switches, each followed by CR LF in
// the text's own encoding, its byte-order mark kept: a Windows-1251 text as WriteTextLines saves
// it. Raises the errors of WriteTextFile.
void SaveAsRead(const DecodedText& text, const FileRef& file);

} // namespace sermora
