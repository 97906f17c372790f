/*
 * Words what the user is told after a read: first the NUL cut, with the share of the file left
 * unread, and a hint to try automaticEncoding when the bytes look like another Unicode encoding;
 * then the book reader's warnings in their order.
 */
#include "speakable/InputWarnings.h"

#include <cstddef>

namespace sermora {

std::vector<std::string> InputWarnings(const InputText& input, std::string_view automaticEncoding)
{
    std::vector<std::string> warnings;
    if (input.cut) {
        const TextCut& cut = *input.cut;
        const std::size_t unread = cut.fileSize - cut.offset;
        const std::size_t percent = unread * 100 / cut.fileSize;
        // Rounding down makes 5 unread bytes of 1000 give 0, shown as "less than 1%".
        const std::string share = percent == 0 ? "less than 1%" : std::to_string(percent) + "%";
        warnings.push_back("a NUL at offset " + std::to_string(cut.offset) + " ends the text; the last "
                           + std::to_string(unread) + " bytes of the file (" + share + ") are not read");
        if (cut.lookAlike)
            warnings.push_back("the file looks like " + std::string(DisplayName(*cut.lookAlike)) + "; try "
                               + std::string(automaticEncoding));
    }
    warnings.insert(warnings.end(), input.warnings.begin(), input.warnings.end());
    return warnings;
}

} // namespace sermora
