/*
 * Loads a pronunciation lexicon from UTF-8 lines of the form "word = pronunciation", skipping
 * blank lines and lines that begin with "#". ReadLexicon reads at most one byte past the size
 * bound and hands the bytes to ParseLexicon. ParseLexicon splits them into lines, checks each line
 * against the byte and entry bounds, lowers the word with WordOf, and turns each "+" of the
 * pronunciation into a combining acute accent with EntryOf. A broken rule is thrown as a LineError
 * and rethrown as one ELexiconError naming the file and the line, so a single bad line rejects the
 * whole file. MakePhonemes fills in phonemes for stressed entries through the caller's converter.
 */
#include "spoken/Lexicon.h"

#include "document/FileDescriptor.h"
#include "document/FileErrors.h"
#include "document/Utf8.h"
#include "spoken/Letters.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sermora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Holds small vowels only; EntryOf lowers the letter before a "+" first, so "О+" passes too.
constexpr std::u32string_view kVowels = U"аеёиоуыэюяaeiouy";

class LineError {
public:
    explicit LineError(std::string reason) : reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // A trailing "\r" is dropped as well, so files with CRLF line ends read the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The word of an entry in small letters: one word of letters, as the book's words are cut.
std::string WordOf(std::string_view word)
{
    if (word.empty())
        throw LineError("no word before \"=\"");
    if (word.size() > kMaxLexiconWordBytes)
        throw LineError("the word is longer than " + std::to_string(kMaxLexiconWordBytes) + " bytes");
    for (std::size_t at = 0; at < word.size();) {
        const TextChar c = TextCharAt(word, at);
        if (!IsCyrillicLetter(c.code) && !IsLatinLetter(c.code))
            throw LineError("the word \"" + std::string(word) + "\" is not one word of letters");
        at += c.length;
    }
    // Stored in small letters so that Find, which takes a lowered word, matches any capitalization
    // used in the file.
    return Lowered(word);
}

// What is said, its "+" marks made stress marks after their vowels.
LexiconEntry EntryOf(std::string_view spoken)
{
    if (spoken.empty())
        throw LineError("no pronunciation after \"=\"");
    if (spoken.size() > kMaxLexiconSpokenBytes)
        throw LineError("the pronunciation is longer than " + std::to_string(kMaxLexiconSpokenBytes) + " bytes");
    LexiconEntry entry;
    // Starts at 0, which is no vowel, so a pronunciation that opens with "+" is rejected.
    char32_t previous = 0;
    for (std::size_t at = 0; at < spoken.size();) {
        const TextChar c = TextCharAt(spoken, at);
        at += c.length;
        if (c.code == '+') {
            if (kVowels.find(LowerOf(previous)) == std::u32string_view::npos)
                throw LineError("\"+\" stands after no vowel");
            // Example: "мо+локо" gives "мо", then U+0301, then "локо", which stresses the first
            // "о".
            entry.spoken += "\u0301";
            entry.stressed = true;
            // Remembered as "+" rather than the vowel, so "о++" fails on its second "+".
            previous = '+';
            continue;
        }
        const bool allowed = IsCyrillicLetter(c.code) || IsLatinLetter(c.code) || c.code == ' ' || c.code == '-'
                             || c.code == '\'' || c.code == ',' || c.code == '.';
        if (!allowed)
            throw LineError("the pronunciation may hold only letters, spaces, \"-\", \"'\", \",\", \".\" and \"+\"");
        AppendUtf8Char(c.code, entry.spoken);
        previous = c.code;
    }
    return entry;
}

} // namespace

const LexiconEntry* Lexicon::Find(std::string_view lowerWord) const
{
    const auto found = entries_.find(lowerWord);
    return found == entries_.end() ? nullptr : &found->second;
}

void Lexicon::Add(std::string lowerWord, LexiconEntry entry)
{
    // A word already present is replaced, so the last line for a word in the file wins.
    entries_.insert_or_assign(std::move(lowerWord), std::move(entry));
}

void Lexicon::MakePhonemes(const std::function<std::string(std::string_view spoken)>& phonemesOf)
{
    for (auto& [word, entry] : entries_) {
        // Only entries that had a "+" mark get phonemes; the others are left as they are.
        if (entry.stressed)
            entry.phonemes = phonemesOf(entry.spoken);
    }
}

Lexicon ParseLexicon(std::string_view bytes, const std::string& fileName)
{
    auto failure = [&](std::size_t line, const std::string& reason) {
        return ELexiconError("Cannot read lexicon \"" + AbsoluteFileName(fileName) + "\": line "
                             + std::to_string(line) + ": " + reason);
    };
    if (bytes.size() > kMaxLexiconBytes)
        throw ELexiconError("Cannot read lexicon \"" + AbsoluteFileName(fileName) + "\": it is larger than "
                            + std::to_string(kMaxLexiconBytes) + " bytes");
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    Lexicon lexicon;
    std::size_t number = 0;
    while (!bytes.empty()) {
        ++number;
        // find gives npos on a last line that has no newline; min turns that into the end of the
        // text.
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::string_view raw = bytes.substr(0, end);
        // A trailing newline leaves the text empty and ends the loop, so no empty line is counted
        // after it.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        try {
            if (raw.size() > kMaxLexiconLineBytes)
                throw LineError("the line is longer than " + std::to_string(kMaxLexiconLineBytes) + " bytes");
            if (!IsValidUtf8(raw))
                throw LineError("the line is not UTF-8 text");
            const std::string_view line = Trimmed(raw);
            if (line.empty() || line.front() == '#')
                continue;
            // The first "=" splits the line; any later "=" falls into the pronunciation, which
            // EntryOf rejects.
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                throw LineError("no \"=\" between the word and its pronunciation");
            std::string word = WordOf(Trimmed(line.substr(0, equals)));
            LexiconEntry entry = EntryOf(Trimmed(line.substr(equals + 1)));
            // The bound counts distinct words: a repeated word still replaces its entry when the
            // lexicon is full.
            if (lexicon.Find(word) == nullptr && lexicon.Size() == kMaxLexiconEntries)
                throw LineError("more than " + std::to_string(kMaxLexiconEntries) + " words");
            lexicon.Add(std::move(word), std::move(entry));
        } catch (const LineError& error) {
            // Turns the bare reason into one error carrying the file's absolute name and the line
            // number, counted from 1.
            throw failure(number, error.Reason());
        }
    }
    return lexicon;
}

Lexicon ReadLexicon(const std::string& fileName)
{
    FileDescriptor file = FileDescriptor::Open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (!file.IsOpen())
        throw OpenError(fileName, errno);
    // One byte past the bound tells a file that is too large, however large it is.
    std::string bytes(kMaxLexiconBytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = read(file.Get(), bytes.data() + size, bytes.size() - size);
        // A read interrupted by a signal is retried; any other failure throws.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError();
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    // A file larger than the bound leaves size at kMaxLexiconBytes + 1, which ParseLexicon then
    // rejects.
    bytes.resize(size);
    return ParseLexicon(bytes, fileName);
}

} // namespace sermora
