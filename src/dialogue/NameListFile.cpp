/*
 * Turns a book's characters into an editable UTF-8 list and reads the corrected list back as
 * settled names and genders. NameListText writes each character as its name, a tab, a gender mark,
 * a tab and its count. ReadNameList splits the text into lines, skips blank and "#" lines, and
 * passes the name field to NameOnLine and the gender field to GenderOnLine. Every rejection goes
 * through Fail, which throws with the line number, so the first bad line stops the whole read.
 */
#include "dialogue/NameListFile.h"

#include "document/CodePage.h"
#include "document/Utf8.h"

#include <algorithm>
#include <unordered_map>

namespace sermora {

namespace {

// The marks are UTF-8 bytes compared byte for byte with the trimmed field, so an uppercase "М" or
// a Windows-1251 byte is refused.
constexpr std::string_view kMale = "\xD0\xBC";   // м
constexpr std::string_view kFemale = "\xD0\xB6"; // ж
constexpr std::string_view kEither = "?";

std::string_view GenderMark(Gender gender)
{
    switch (gender) {
    case Gender::Male: return kMale;
    case Gender::Female: return kFemale;
    // Unknown, like any other value, is written as "?", which GenderOnLine reads back as Unknown.
    default: return kEither;
    }
}

std::string_view Trimmed(std::string_view field)
{
    // Only spaces are stripped, one per step from whichever end has one; tabs stay, since they
    // separate the fields.
    while (!field.empty() && (field.front() == ' ' || field.back() == ' '))
        field = field.front() == ' ' ? field.substr(1) : field.substr(0, field.size() - 1);
    return field;
}

[[noreturn]] void Fail(std::size_t line, const std::string& reason)
{
    throw ENameListError("line " + std::to_string(line) + ": " + reason);
}

std::string NameOnLine(std::string_view field, std::size_t line)
{
    const std::string_view name = Trimmed(field);
    if (name.empty())
        Fail(line, "no name before the tab");
    // The bound counts UTF-8 bytes after trimming: 60 Cyrillic letters of two bytes each already
    // reach 120.
    if (name.size() > kLongestListedName)
        Fail(line, "the name is longer than " + std::to_string(kLongestListedName) + " bytes");
    if (!IsValidUtf8(name))
        Fail(line, "the name is not valid UTF-8");
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }))
        Fail(line, "the name holds a control character");
    std::string converted = Utf8ToProgramCodePage(name);
    // A name whose letter the conversion cannot keep comes back different, so it is refused rather
    // than stored altered.
    if (ProgramCodePageToUtf8(converted) != name)
        Fail(line, "the name \"" + std::string(name) + "\" has a letter that Windows-1251 lacks");
    return converted;
}

Gender GenderOnLine(std::string_view field, std::size_t line)
{
    const std::string_view mark = Trimmed(field);
    if (mark == kMale)
        return Gender::Male;
    if (mark == kFemale)
        return Gender::Female;
    if (mark == kEither)
        return Gender::Unknown;
    Fail(line, "the gender is to be \"м\", \"ж\" or \"?\"");
}

} // namespace

std::string NameListText(std::span<const BookCharacter> characters)
{
    std::string text;
    for (const BookCharacter& character : characters) {
        text += ProgramCodePageToUtf8(character.name);
        text += '\t';
        text += GenderMark(character.gender);
        text += '\t';
        text += std::to_string(character.count);
        text += '\n';
    }
    return text;
}

std::vector<SettledName> ReadNameList(std::string_view utf8)
{
    if (utf8.size() > kLongestNameList)
        throw ENameListError("the list is larger than " + std::to_string(kLongestNameList) + " bytes");
    std::vector<SettledName> settled;
    // Where each name was given, by its Windows-1251 bytes in lowercase.
    std::unordered_map<std::string, std::size_t> given;
    std::size_t number = 0;
    for (std::size_t from = 0; from < utf8.size();) {
        // find gives npos on a last line without a break; min turns that into the text's end. A
        // final '\n' leaves from equal to the size, so no empty extra line is counted.
        const std::size_t end = std::min(utf8.find('\n', from), utf8.size());
        std::string_view line = utf8.substr(from, end - from);
        from = end + 1;
        // Blank and comment lines are counted too, so error numbers match the lines as an editor
        // shows them.
        if (++number > kMostNameListLines)
            throw ENameListError("the list has more than " + std::to_string(kMostNameListLines) + " lines");
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The "#" must be the very first byte: " #x" is no comment and then fails for lacking a
        // tab.
        if (Trimmed(line).empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            Fail(number, "no tab between the name and the gender");
        std::string name = NameOnLine(line.substr(0, tab), number);
        std::string_view rest = line.substr(tab + 1);
        const std::size_t countTab = rest.find('\t');
        const Gender gender = GenderOnLine(rest.substr(0, countTab), number);
        if (countTab != std::string_view::npos) {
            // The count is checked, not kept: "Анна\tж\t12" passes, while "Анна\tж\t12\tx" fails
            // here, as the extra tab is no digit.
            const std::string_view count = Trimmed(rest.substr(countTab + 1));
            if (count.empty() || !std::ranges::all_of(count, [](char c) { return c >= '0' && c <= '9'; }))
                Fail(number, "the count after the gender is to be a number");
        }
        // Names collide when FoldedName gives them the same key; try_emplace keeps the earlier
        // line's number for the message.
        const auto [earlier, added] = given.try_emplace(FoldedName(name), number);
        if (!added)
            Fail(number, "the name \"" + ProgramCodePageToUtf8(name) + "\" is given on line " +
                             std::to_string(earlier->second) + " already");
        settled.push_back({std::move(name), gender});
    }
    return settled;
}

} // namespace sermora
