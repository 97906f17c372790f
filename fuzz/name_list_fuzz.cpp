// Any bytes as a corrected list of names, as --names reads it: it is taken or refused with
// ENameListError, and a list taken holds names within their bounds, each once, that write back
// and read again as they are.

#include "FuzzCheck.h"

#include "dialogue/BookCharacters.h"
#include "dialogue/NameListFile.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<sermora::SettledName> read;
    try {
        read = sermora::ReadNameList(input);
    } catch (const sermora::ENameListError&) {
        return 0;
    }
    std::set<std::string> folded;
    std::vector<sermora::BookCharacter> characters;
    for (const sermora::SettledName& name : read) {
        FUZZ_CHECK(!name.name.empty() && name.name.size() <= sermora::kLongestListedName,
                   "a name taken is within its bounds");
        for (const char c : name.name)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20, "a name taken holds no control character");
        FUZZ_CHECK(folded.insert(sermora::FoldedName(name.name)).second, "a name is taken once");
        characters.push_back({name.name, name.gender, 1});
    }
    try {
        FUZZ_CHECK(sermora::ReadNameList(sermora::NameListText(characters)) == read,
                   "a list taken writes back as it was read");
    } catch (const sermora::ENameListError&) {
        FUZZ_CHECK(false, "a list taken writes back as one that can be taken");
    }
    return 0;
}
