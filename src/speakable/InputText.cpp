/*
 * Turns a file into a decoded text or a book, together with how it was read, and words what the
 * user is told about it. ReadInputText reads the bytes once, capping the read at a book's size
 * when the given format or the file's head points to a book. A book then goes to ReadBook and
 * returns early. A text gets an encoding, a note of where a NUL ends it, and is decoded.
 * InputWarnings turns the cut and a book's mended points into messages.
 */
#include "speakable/InputText.h"

#include "books/ZipArchive.h"
#include "document/EncodingDetection.h"
#include "document/FileErrors.h"

#include <cstddef>
#include <utility>

namespace sermora {

InputText ReadInputText(const FileRef& file, std::optional<TextEncoding> encoding, std::optional<BookFormat> format)
{
    const BookLimits limits;
    FileContent content;
    InputText input;
    try {
        // A file that shows itself a book is not read beyond what a book may have.
        try {
            // The callback sees the file's head and returns the byte cap for the read, or nullopt
            // for none; a given format other than Text caps the read even when the head does not
            // look like a book.
            content = ReadFileContent(file, [&](std::string_view head) -> std::optional<std::size_t> {
                if (format ? *format != BookFormat::Text : StartsAsBook(head, limits))
                    return limits.maxBytes;
                return std::nullopt;
            });
        } catch (const EFileTooLarge&) {
            // This EBookError is caught by the outer handler too, so it also gets the file's name
            // put before it.
            throw EBookError("it is larger than the " + SizeText(limits.maxBytes) + " a book may have");
        }
        const std::string_view bytes(content.data.get(), content.size);
        input.format = format ? *format : DetectBookFormat(bytes);
        if (input.format != BookFormat::Text) {
            BookText book = ReadBook(bytes, input.format);
            input.text = std::move(book.text);
            input.encodingReason = std::move(book.source);
            input.warnings = std::move(book.warnings);
            input.info = std::move(book.info);
            return input;
        }
    } catch (const EBookError& failure) {
        // Every book failure of this block, the size one above included, leaves with the file's
        // absolute name in its message.
        throw EBookError("Cannot read book \"" + AbsoluteFileName(file.name) + "\": " + failure.what());
    }
    const std::string_view bytes(content.data.get(), content.size);
    std::optional<DetectedEncoding> told =
        encoding ? DetectedEncoding{*encoding, "given"} : DetectEncodingBeforeUtf8(bytes);
    // Else UTF-8 or a code page, which end their text at the same NUL.
    const TextEncoding unit = told ? told->encoding : TextEncoding::Utf8;
    // The NUL is looked for in the units of the encoding the text will be read in, UTF-8 when none
    // was told; a different wide encoding the bytes resemble is kept for the warning's hint.
    if (const std::optional<std::size_t> nul = EndingNulOffset(bytes, unit)) {
        input.cut = TextCut{*nul, bytes.size(), {}};
        if (const std::optional<DetectedEncoding> wide = DetectWideEncoding(bytes); wide && wide->encoding != unit)
            input.cut->lookAlike = wide->encoding;
    }
    if (told) {
        input.text = DecodeText(std::move(content), told->encoding);
        input.encodingReason = std::move(told->reason);
    } else {
        // With nothing told, DecodeUtf8OrCodePage picks the encoding itself and gives its own
        // reason.
        DetectedText detected = DecodeUtf8OrCodePage(std::move(content));
        input.text = std::move(detected.text);
        input.encodingReason = std::move(detected.reason);
    }
    return input;
}

std::vector<std::string> InputWarnings(const InputText& input, std::string_view automaticEncoding)
{
    std::vector<std::string> warnings;
    if (input.cut) {
        const TextCut& cut = *input.cut;
        const std::size_t unread = cut.fileSize - cut.offset;
        // Rounds down: a 1000-byte file cut at offset 400 leaves 600 bytes unread, 60 percent,
        // shown as "60%".
        const std::size_t percent = unread * 100 / cut.fileSize;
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
