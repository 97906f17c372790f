#pragma once

#include "spoken/LineRoles.h"
#include "spoken/Lexicon.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// The pauses a narrator makes between the lines of a book, in milliseconds.
struct Pauses {
    int heading = 1200;    // after a heading, before the text it heads
    int paragraph = 600;   // between two paragraphs
    int sceneBreak = 1500; // at a scene break ("* * *")
    int chapterEnd = 2000; // after a chapter's last line, before the next heading
};

// What a run asks of the spoken text; both front ends fill it.
struct SpokenOptions {
    Pauses pauses;
    Lexicon lexicon; // the user's own pronunciations, over the built-in rules
    // The stress of a lexicon's word as espeak-ng's phoneme input, "[[...]]", in the text itself,
    // for the sound that espeak-ng renders with phoneme input on; a saved file carries it in
    // phoneme elements.
    bool phonemeInput = false;
};

// Where a line stands among the lines around it, for its pauses and its numerals.
struct LineContext {
    LineRole role = LineRole::Text;
    LineRole next = LineRole::Blank; // of the next line that is not blank; Blank at the end of the text
};

// One change a narrator makes to a line as printed: the printed text it covers stays readable
// beside what is said.
struct SpokenChange {
    enum class Kind : unsigned char {
        Alias,    // `text` is said for the printed bytes [begin, end); an empty one says nothing
        Stressed, // `text` is said, stressed as `phonemes` (espeak-ng's mnemonics) say when given
        Break,    // a pause of `milliseconds` at `begin`
        Language, // from `begin` on the text is in the language `text` ("fr"); "" back to Russian
    };

    Kind kind = Kind::Alias;
    std::size_t begin = 0;
    std::size_t end = 0; // equal to `begin` for a break and a change of language
    std::string text;
    std::string phonemes;
    int milliseconds = 0;

    bool operator==(const SpokenChange&) const = default;
};

// A line longer than this is said as printed: no paragraph of a book is this long.
inline constexpr std::size_t kMaxSpokenLineBytes = std::size_t{1} << 22;

// Turns a line of a Russian book into what a narrator says: ё where the print has е, numbers,
// Roman numerals and abbreviations in words that agree with the sentence, footnote markers and
// scene-break asterisks left unsaid, foreign passages in their own language, the pauses between
// lines, and the user's lexicon over all that.
class SpokenText {
public:
    explicit SpokenText(SpokenOptions options);
    ~SpokenText();
    SpokenText(const SpokenText&) = delete;
    SpokenText& operator=(const SpokenText&) = delete;

    // Replaces `changes` by those of `line` (UTF-8), ordered by position; at one position a
    // break or a change of language comes before the change of the text there. Changes never
    // overlap.
    void Speak(std::string_view line, const LineContext& context, std::vector<SpokenChange>& changes);

private:
    struct Work;
    SpokenOptions options_;
    std::unique_ptr<Work> work_; // reused from line to line
};

} // namespace sermora
