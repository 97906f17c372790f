/*
 * Converts a document's voice corrections to and from a line-based UTF-8 text, and checks that a
 * set read back fits a given decoded text. ReadCorrections reads the lines in a fixed order: the
 * first line, the "text" hash, the "mode", then one correction per line. It parses each line with
 * CorrectionOnLine and the field helpers, and these raise ECorrectionsError through Fail with the
 * line's number. CorrectionsText writes the same layout, turning names from the program code page
 * back into UTF-8. The reader and SetCorrection both keep corrections sorted by paragraph and
 * offset through Before, so written files come out in that order.
 */
#include "corrections/CorrectionsFile.h"

#include "corrections/TextHash.h"
#include "dialogue/NameListFile.h"
#include "document/CodePage.h"
#include "document/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

namespace sermora {

namespace {

constexpr std::string_view kFirstLine = "sermora-corrections 1";

// The same five pairs serve writing, looked up by voice, and reading, looked up by word, so a
// written word always reads back as the voice it came from.
constexpr std::array<std::pair<CorrectedVoice, std::string_view>, 5> kVoiceWords = {{
    {CorrectedVoice::Author, "author"},
    {CorrectedVoice::Speech, "speech"},
    {CorrectedVoice::Male, "male"},
    {CorrectedVoice::Female, "female"},
    {CorrectedVoice::Character, "character"},
}};

std::string_view VoiceWord(CorrectedVoice voice)
{
    return std::ranges::find(kVoiceWords, voice, &std::pair<CorrectedVoice, std::string_view>::first)->second;
}

[[noreturn]] void Fail(std::size_t line, const std::string& reason)
{
    throw ECorrectionsError("line " + std::to_string(line) + ": " + reason);
}

// The next field of `rest` up to a space, taken off it.
std::string_view TakeField(std::string_view& rest)
{
    // For "12 40 male" the first call returns "12" and leaves "40 male"; with no space left the
    // whole remainder is returned and `rest` becomes empty, so later calls yield empty fields,
    // which NumberOnLine and the voice lookup reject, as they do the empty field between two
    // spaces.
    const std::size_t space = rest.find(' ');
    const std::string_view field = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return field;
}

std::size_t NumberOnLine(std::string_view field, std::string_view what, std::size_t line)
{
    std::size_t number = 0;
    // Base 10 into an unsigned type takes no sign, "+" or blanks, and a value too large for size_t
    // reports an error; the end check refuses trailing bytes such as "12x".
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        Fail(line, "the " + std::string(what) + " is to be a number, not \"" + std::string(field) + "\"");
    if (number > kLargestCorrectionNumber)
        Fail(line, "the " + std::string(what) + " is larger than " + std::to_string(kLargestCorrectionNumber));
    return number;
}

std::string CharacterOnLine(std::string_view name, std::size_t line)
{
    if (name.empty())
        Fail(line, "no character's name after \"character\"");
    if (name.size() > kLongestListedName)
        Fail(line, "the character's name is longer than " + std::to_string(kLongestListedName) + " bytes");
    if (!IsValidUtf8(name))
        Fail(line, "the character's name is not valid UTF-8");
    // Bytes below 0x20 and DEL are refused, so a tab or CR inside a name fails; bytes from 0x80 up
    // were already checked as UTF-8.
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }))
        Fail(line, "the character's name holds a control character");
    // The name is kept in the program code page; only if converting it back gives the very same
    // UTF-8 is it taken, so a letter that would be lost or altered is refused instead of being
    // saved changed.
    std::string converted = Utf8ToProgramCodePage(name);
    if (ProgramCodePageToUtf8(converted) != name)
        Fail(line, "the character's name \"" + std::string(name) + "\" has a letter that Windows-1251 lacks");
    return converted;
}

Correction CorrectionOnLine(std::string_view text, std::size_t line)
{
    Correction correction;
    const std::size_t paragraph = NumberOnLine(TakeField(text), "paragraph", line);
    // The file counts paragraphs from 1 and the struct from 0: "1" is stored as 0, and "0" has no
    // stored counterpart.
    if (paragraph == 0)
        Fail(line, "paragraphs are counted from 1");
    correction.paragraph = paragraph - 1;
    correction.offset = NumberOnLine(TakeField(text), "offset", line);
    const std::string_view word = TakeField(text);
    const auto voice = std::ranges::find(kVoiceWords, word, &std::pair<CorrectedVoice, std::string_view>::second);
    if (voice == kVoiceWords.end())
        Fail(line, "the voice is to be author, speech, male, female or character, not \"" + std::string(word) + "\"");
    correction.voice = voice->first;
    // A character voice takes the whole rest of the line as its name, spaces included, so "14 0
    // character Павел Петрович" keeps both words; any other voice must end the line.
    if (correction.voice == CorrectedVoice::Character)
        correction.character = CharacterOnLine(text, line);
    else if (!text.empty())
        Fail(line, "more fields after the voice");
    return correction;
}

std::uint64_t HashOnLine(std::string_view field, std::size_t line)
{
    std::uint64_t hash = 0;
    // Base 16 accepts either case of digits but no "0x"; the size check demands exactly 16
    // characters, leading zeros included, as HashText writes them.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), hash, 16);
    if (field.size() != 16 || error != std::errc() || end != field.data() + field.size())
        Fail(line, "the text's hash is to be 16 hexadecimal digits");
    return hash;
}

std::string HashText(std::uint64_t hash)
{
    // Sixteen hex digits and the terminating NUL.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

bool Before(const Correction& a, const Correction& b)
{
    // Only the place is compared, so two corrections at one paragraph and offset are equivalent
    // whatever their voices or names.
    return std::pair(a.paragraph, a.offset) < std::pair(b.paragraph, b.offset);
}

} // namespace

void SetCorrection(std::vector<Correction>& corrections, Correction correction)
{
    // Requires `corrections` sorted by Before. lower_bound gives the first element not before the
    // new one; if the new one is not before it either, they share a place and it is replaced:
    // (3,10) into [(3,10),(5,0)] replaces the first, while (4,0) is inserted before (5,0).
    const auto at = std::lower_bound(corrections.begin(), corrections.end(), correction, Before);
    if (at != corrections.end() && !Before(correction, *at))
        *at = std::move(correction);
    else
        corrections.insert(at, std::move(correction));
}

std::string CorrectionsText(const CorrectionsFile& file)
{
    std::string text(kFirstLine);
    text += "\ntext " + HashText(file.textHash) + "\nmode " + file.mode + "\n";
    for (const Correction& correction : file.corrections) {
        // Adds 1 back so the written paragraph is one-based, as ReadCorrections expects.
        text += std::to_string(correction.paragraph + 1) + ' ' + std::to_string(correction.offset) + ' ';
        text += VoiceWord(correction.voice);
        if (correction.voice == CorrectedVoice::Character)
            text += ' ' + ProgramCodePageToUtf8(correction.character);
        text += '\n';
    }
    return text;
}

CorrectionsFile ReadCorrections(std::string_view utf8)
{
    // The size bound is checked before any line is split or parsed.
    if (utf8.size() > kLongestCorrectionsFile)
        throw ECorrectionsError("the file is larger than " + std::to_string(kLongestCorrectionsFile) + " bytes");
    CorrectionsFile file;
    bool started = false;
    std::optional<std::uint64_t> hash;
    std::size_t number = 0;
    for (std::size_t from = 0; from < utf8.size();) {
        // A last line without a newline gets `npos`, clamped to the size; `from` then passes the
        // end and the loop stops, and a final "\n" adds no empty line.
        const std::size_t end = std::min(utf8.find('\n', from), utf8.size());
        std::string_view line = utf8.substr(from, end - from);
        from = end + 1;
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Checked after the CR is dropped and before the comment test, so an overlong comment line
        // fails as well.
        if (line.size() > kLongestCorrectionLine)
            Fail(number, "the line is longer than " + std::to_string(kLongestCorrectionLine) + " bytes");
        if (line.empty() || line.starts_with('#'))
            continue;
        // The order is enforced by which of these is still missing: the first line, then the hash,
        // then the mode, then corrections; blank and "#" lines may fall anywhere in between.
        if (!started) {
            if (line != kFirstLine)
                Fail(number, "this is no corrections file: it is to begin with \"" + std::string(kFirstLine) + "\"");
            started = true;
        } else if (!hash) {
            if (!line.starts_with("text "))
                Fail(number, "the text's hash is to come first: \"text\" and 16 hexadecimal digits");
            hash = HashOnLine(line.substr(5), number);
        } else if (file.mode.empty()) {
            if (line != "mode exact" && line != "mode book")
                Fail(number, "the mode is to come next: \"mode exact\" or \"mode book\"");
            file.mode = std::string(line.substr(5));
        } else {
            // Tested before parsing, so the line that would add the 100001st correction fails.
            if (file.corrections.size() == kMostCorrections)
                Fail(number, "more than " + std::to_string(kMostCorrections) + " corrections");
            Correction correction = CorrectionOnLine(line, number);
            // Corrections may come in any order and are inserted sorted; unlike SetCorrection, a
            // second one at the same place is an error instead of a replacement.
            const auto at = std::lower_bound(file.corrections.begin(), file.corrections.end(), correction, Before);
            if (at != file.corrections.end() && !Before(correction, *at))
                Fail(number, "a second correction at paragraph " + std::to_string(correction.paragraph + 1)
                                 + ", offset " + std::to_string(correction.offset));
            file.corrections.insert(at, std::move(correction));
        }
    }
    // The mode can only be set after the hash line, so a set mode guarantees `hash` holds a value
    // below; an empty or comment-only file fails here.
    if (file.mode.empty())
        throw ECorrectionsError("the file ends before its text's hash and mode");
    file.textHash = *hash;
    return file;
}

void CheckCorrectionsFor(const CorrectionsFile& file, const DecodedText& text, std::string_view mode)
{
    // The text's hash is computed again only to build the message on a mismatch.
    if (file.textHash != TextHash(text))
        throw ECorrectionsError("they were made for another text (its hash " + HashText(file.textHash)
                                + ", this one's " + HashText(TextHash(text)) + "): the text has changed");
    if (file.mode != mode)
        throw ECorrectionsError("they were made in the " + file.mode + " mode, not in the " + std::string(mode)
                                + " mode");
    for (const Correction& correction : file.corrections) {
        const std::string place = "paragraph " + std::to_string(correction.paragraph + 1);
        // The paragraph must be below the line count; the index cast below relies on this check
        // coming first.
        if (correction.paragraph >= static_cast<std::size_t>(text.lines.Count()))
            throw ECorrectionsError(place + " is past the end of the text, which has "
                                    + std::to_string(text.lines.Count()));
        // The offset counts bytes of the stored line, so it must be less than its size: an offset
        // equal to the length is refused.
        if (correction.offset >= text.lines[static_cast<TStringList::Index>(correction.paragraph)].size())
            throw ECorrectionsError(place + " has no character at offset " + std::to_string(correction.offset));
    }
}

} // namespace sermora
