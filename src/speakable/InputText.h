#pragma once

#include "books/BookErrors.h"
#include "books/BookReader.h"
#include "document/DecodedText.h"
#include "document/TextFile.h"
#include "document/TextEncoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sermora {

// Where a NUL character ended a text before the end of its file.
struct TextCut {
    std::size_t offset = 0; // of the NUL, in bytes from the start of the file
    std::size_t fileSize = 0;
    // A Unicode encoding other than the one read that the bytes look like: read in that one, the
    // NUL may be no character but a byte of one.
    std::optional<TextEncoding> lookAlike;
};

// A text file or a book read to be made speakable, why it was read in its encoding, and where
// it was cut.
struct InputText {
    DecodedText text;
    std::string encodingReason; // "given", what DetectEncoding found, or the book's format and encoding
    std::optional<TextCut> cut; // nothing when the text goes on to the end of the file
    BookFormat format = BookFormat::Text;
    std::vector<std::string> warnings; // what a book's reader mended
    BookInfo info;                     // what a book says of itself; nothing for a text
};

// Reads the file, whole before anything else, as `format` or, when nothing is given, as the
// format DetectBookFormat tells from its bytes. A text is read in `encoding`, or in the one
// DetectEncoding tells when nothing is given, and where a NUL ended it is told; a book is read in
// the encoding it declares, whatever `encoding` says, into UTF-8 lines with their kinds. Raises
// the errors of ReadFileContent and DecodeText, and EBookError for a book that cannot be read.
InputText ReadInputText(const FileRef& file, std::optional<TextEncoding> encoding,
                        std::optional<BookFormat> format = std::nullopt);

// What the user is told about a text or book once it is read, one message a line, without a
// closing full stop: where a NUL ended the text, with `automaticEncoding` as the way to have the
// encoding told from the bytes when they look like another Unicode encoding, then what a book's
// reader mended. Empty for a text read whole and a clean book.
std::vector<std::string> InputWarnings(const InputText& input, std::string_view automaticEncoding);

} // namespace sermora
