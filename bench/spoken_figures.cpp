// Counts what the spoken layer changes in UTF-8 text files, one paragraph a line, and draws a
// sample of the changes for a hand check:
//
//   spoken_figures [--sample N] [--seed S] FILE...
//
// Each change is counted by a kind told from the text alone: "yo" when what is said is the
// printed word with ё for е; "roman" for a Roman numeral; "number" for digits said as words;
// "footnote" for a marker left unsaid ("[12]", a lone digit); "asterisks" for stars left unsaid;
// "abbreviation" for the rest said otherwise ("т. е.", "г." after a year, "Да-с"); "foreign" for
// a passage read in a language of its own, with the words in it; and the pauses apart. The
// sample takes N changes of all files (100 by default) in an order shuffled with the seed (24 by
// default), each with the text around it.

#include "document/CodePage.h"
#include "spoken/Letters.h"
#include "spoken/LineRoles.h"
#include "spoken/SpokenText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace sermora;

struct Change {
    std::string kind;
    std::string file;
    std::size_t line;
    std::string printed;
    std::string said;
    std::string context;
};

bool IsRomanLetters(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("IVXLCDM") == std::string_view::npos;
}

// Whether `said` is `printed` with ё or Ё where it has е or Е.
bool IsYoOf(std::string_view printed, std::string_view said)
{
    if (printed.size() != said.size() || printed == said)
        return false;
    for (std::size_t at = 0; at < printed.size();) {
        const TextChar p = TextCharAt(printed, at);
        const TextChar s = TextCharAt(said, at);
        const bool same = p.code == s.code || (p.code == U'е' && s.code == U'ё') || (p.code == U'Е' && s.code == U'Ё');
        if (!same || p.length != s.length)
            return false;
        at += p.length;
    }
    return true;
}

std::string KindOf(std::string_view printed, std::string_view said)
{
    const bool digits = printed.find_first_of("0123456789") != std::string_view::npos;
    if (printed.starts_with("*"))
        return "asterisks";
    if (said.empty())
        return "footnote";
    if (IsRomanLetters(printed))
        return "roman";
    if (digits)
        return "number";
    if (IsYoOf(printed, said))
        return "yo";
    return "abbreviation";
}

std::string Around(std::string_view line, std::size_t begin, std::size_t end)
{
    // Whole characters: the context stops at a UTF-8 lead byte.
    std::size_t from = begin > 60 ? begin - 60 : 0;
    while (from > 0 && (static_cast<unsigned char>(line[from]) & 0xC0) == 0x80)
        --from;
    std::size_t to = std::min(line.size(), end + 60);
    while (to < line.size() && (static_cast<unsigned char>(line[to]) & 0xC0) == 0x80)
        ++to;
    return std::string(line.substr(from, begin - from)) + "⟦" + std::string(line.substr(begin, end - begin)) + "⟧"
           + std::string(line.substr(end, to - end));
}

// The words of a text: runs of Cyrillic or Latin letters.
std::size_t WordsOf(std::string_view text)
{
    std::size_t words = 0;
    bool inWord = false;
    for (std::size_t at = 0; at < text.size();) {
        const TextChar c = TextCharAt(text, at);
        const bool letter = IsCyrillicLetter(c.code) || IsLatinLetter(c.code);
        words += letter && !inWord ? 1 : 0;
        inWord = letter;
        at += c.length;
    }
    return words;
}

} // namespace

int main(int argc, char* argv[])
{
    std::size_t sampleSize = 100;
    unsigned seed = 24;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sample" && i + 1 < argc)
            sampleSize = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            files.push_back(arg);
    }
    if (files.empty()) {
        std::fprintf(stderr, "Usage: spoken_figures [--sample N] [--seed S] FILE...\n");
        return 2;
    }
    std::vector<Change> all;
    std::map<std::string, std::size_t> total;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "spoken_figures: cannot read %s\n", file.c_str());
            return 1;
        }
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        std::vector<LineRole> roles;
        for (const std::string& line : lines)
            roles.push_back(PlainLineRole(Utf8ToProgramCodePage(line)));
        SpokenText spoken(SpokenOptions{});
        std::vector<SpokenChange> changes;
        std::map<std::string, std::size_t> counts;
        std::size_t words = 0;
        LineRole next = LineRole::Blank;
        std::vector<LineRole> nexts(lines.size());
        for (std::size_t i = lines.size(); i-- > 0;) {
            nexts[i] = next;
            if (roles[i] != LineRole::Blank)
                next = roles[i];
        }
        const std::string name = file.substr(file.find_last_of('/') + 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            words += WordsOf(line);
            spoken.Speak(line, {roles[i], nexts[i]}, changes);
            std::size_t passage = std::string::npos;
            for (const SpokenChange& change : changes) {
                const std::string printed = line.substr(change.begin, change.end - change.begin);
                switch (change.kind) {
                case SpokenChange::Kind::Break:
                    ++counts[change.begin == line.size() ? "pause after the line" : "pause for a name left out"];
                    break;
                case SpokenChange::Kind::Language:
                    if (!change.text.empty()) {
                        passage = change.begin;
                        ++counts["foreign passage (" + change.text + ")"];
                    } else if (passage != std::string::npos) {
                        const std::string text = line.substr(passage, change.begin - passage);
                        counts["foreign words"] += WordsOf(text);
                        all.push_back({"foreign", name, i + 1, text, "", Around(line, passage, change.begin)});
                        passage = std::string::npos;
                    }
                    break;
                case SpokenChange::Kind::Alias:
                case SpokenChange::Kind::Stressed: {
                    const std::string kind = KindOf(printed, change.text);
                    ++counts[kind];
                    all.push_back({kind, name, i + 1, printed, change.text, Around(line, change.begin, change.end)});
                    break;
                }
                }
            }
        }
        std::printf("%s: %zu lines, %zu words\n", name.c_str(), lines.size(), words);
        for (const auto& [kind, count] : counts) {
            std::printf("  %-28s %zu\n", kind.c_str(), count);
            total[kind] += count;
        }
    }
    std::printf("all files:\n");
    for (const auto& [kind, count] : total)
        std::printf("  %-28s %zu\n", kind.c_str(), count);
    std::mt19937 random(seed);
    std::shuffle(all.begin(), all.end(), random);
    const std::size_t shown = std::min(sampleSize, all.size());
    std::printf("\nsample: %zu of %zu changes, seed %u\n", shown, all.size(), seed);
    for (std::size_t i = 0; i < shown; ++i) {
        const Change& c = all[i];
        std::printf("%3zu. [%s] %s:%zu: «%s» → «%s»\n     %s\n", i + 1, c.kind.c_str(), c.file.c_str(), c.line,
                    c.printed.c_str(), c.kind == "foreign" ? "its language" : c.said.c_str(), c.context.c_str());
    }
    return 0;
}
