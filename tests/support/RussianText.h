/*
 * Builds pseudo-random text from a fixed word list and a few speaker phrases, each turned from
 * UTF-8 into the program's code page once, in the constructor. Generate adds line after line until
 * the text is long enough. Each line is either narration or, when Next(3) gives 0, a line of
 * dialogue. Every random choice goes through Next, which advances the one state_. The output for a
 * seed therefore depends on the exact order of Next calls, and adding, removing or reordering a
 * call changes the text for every seed.
 */
#pragma once

// A long Russian-like text in Windows-1251 for the benchmarks: paragraphs of narration and, for
// about a third of the lines, dialogue set off with em dashes, each line ending in CR LF. The same
// seed gives the same text.

#include "document/CodePage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sermora::bench {

class RussianText {
public:
    explicit RussianText(std::uint64_t seed = 1) : state_(seed)
    {
        for (const char* word :
             {"и", "в", "не", "он", "на", "я", "что", "тот", "быть", "с", "а", "весь", "это",
              "как", "она", "по", "но", "они", "к", "у", "ты", "из", "мы", "за", "вы", "так",
              "же", "от", "сказать", "этот", "который", "мочь", "человек", "о", "один", "ещё",
              "бы", "такой", "только", "себя", "своё", "какой", "когда", "уже", "для", "вот",
              "кто", "да", "говорить", "год", "знать", "мой", "до", "или", "если", "время",
              "рука", "нет", "самый", "ни", "стать", "большой", "даже", "другой", "наш", "свой",
              "ну", "под", "где", "дело", "есть", "сам", "раз", "чтобы", "два", "там", "чем",
              "глаз", "жизнь", "первый", "день", "тут", "во", "ничто", "потом", "очень", "со",
              "хотеть", "ли", "при", "голова", "надо", "без", "видеть", "идти", "теперь", "тоже",
              "стоять", "друг", "дом", "сейчас", "можно", "после", "слово", "здесь", "думать",
              "место", "спросить", "через", "лицо", "что-то", "ёлка", "дорога", "ночь"})
            words_.push_back(Utf8ToProgramCodePage(word));
        for (const char* verb : {"сказал он", "ответила она", "спросил Пётр", "крикнул кто-то",
                                 "прошептала Анна", "усмехнулся старик"})
            speakers_.push_back(Utf8ToProgramCodePage(verb));
    }

    // At least `bytes` bytes of whole lines.
    std::string Generate(std::size_t bytes)
    {
        std::string text;
        // The last line may run past `bytes`, so the extra room keeps that final append from
        // growing the buffer again.
        text.reserve(bytes + 4096);
        // The size is checked only between lines, so the result stops at a line end and can exceed
        // `bytes` by up to one line.
        while (text.size() < bytes) {
            if (Next(3) == 0)
                AppendDialogue(text);
            else
                AppendNarration(text);
            text += "\r\n";
        }
        return text;
    }

private:
    static constexpr char kEmDash = '\x97';

    std::uint64_t Next(std::uint64_t bound)
    {
        // xorshift64*: fast and good enough for made-up prose.
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        // Takes the high 32 bits of the product, then reduces them modulo `bound`. `bound` must
        // not be zero, so words_ and speakers_ must not be empty.
        return (state_ * 0x2545F4914F6CDD1DULL >> 32) % bound;
    }

    static char Capital(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        // In Windows-1251 the lowercase а–я are 0x20 above their capitals, and ё (0xB8) pairs with
        // Ё (0xA8). Any other byte is returned unchanged.
        if (byte >= 0xE0)
            return static_cast<char>(byte - 0x20);
        return byte == 0xB8 ? '\xA8' : c;
    }

    void AppendSentence(std::string& text, std::size_t minWords, std::size_t maxWords)
    {
        // The count lies in minWords..maxWords inclusive: with 4 and 18, Next(15) gives 0..14, so
        // 4..18 words.
        const std::size_t count = minWords + Next(maxWords - minWords + 1);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& word = words_[Next(words_.size())];
            if (i == 0) {
                // Only the first byte is capitalized. This works because in the single-byte code
                // page that byte is the whole first letter.
                text += Capital(word[0]);
                text.append(word, 1);
            } else {
                // About one word in nine is preceded by a comma.
                text += Next(9) == 0 ? ", " : " ";
                text += word;
            }
        }
    }

    void AppendNarration(std::string& text)
    {
        const std::size_t sentences = 1 + Next(6);
        for (std::size_t i = 0; i < sentences; ++i) {
            if (i > 0)
                text += ' ';
            AppendSentence(text, 4, 18);
            static const char* const kEnds[] = {".", ".", ".", "!", "?", "..."};
            // Three of the six endings are a plain period, so about half of the sentences end with
            // one.
            text += kEnds[Next(6)];
        }
    }

    // "— Words, — said he. — More words." and its shorter forms.
    void AppendDialogue(std::string& text)
    {
        text += kEmDash;
        text += ' ';
        AppendSentence(text, 2, 10);
        // Half of the dialogue lines stop after the first sentence: one in three of those ends
        // with "!", the rest with "?".
        if (Next(2) == 0) {
            text += Next(3) == 0 ? "!" : "?";
            return;
        }
        text += ", ";
        text += kEmDash;
        text += ' ';
        text += speakers_[Next(speakers_.size())];
        text += ". ";
        text += kEmDash;
        text += ' ';
        AppendSentence(text, 3, 14);
        text += '.';
    }

    std::uint64_t state_;
    std::vector<std::string> words_;
    std::vector<std::string> speakers_;
};

} // namespace sermora::bench
