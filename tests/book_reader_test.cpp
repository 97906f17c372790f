// The readers of books with markup: what lines and kinds a FictionBook or EPUB book gives, in
// which encodings, and how hostile or broken books fail.

#include "BookFixtures.h"
#include "CaseName.h"

#include "books/BookErrors.h"
#include "books/BookReader.h"
#include "document/TextEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sermora {

// gtest calls a PrintTo overload for a type when it prints values of that type in failure
// messages, so a wrong kind shows up here as a name instead of a number.
void PrintTo(LineKind kind, std::ostream* os)
{
    // The names are indexed by the kind's integer value, so their order has to follow the values
    // of LineKind's enumerators; only these four kinds have a name.
    constexpr const char* names[] = {"Paragraph", "Heading", "Verse", "Epigraph"};
    *os << names[static_cast<int>(kind)];
}

namespace {

using test::EpubDocument;
using test::EpubOf;
using test::Fb2Of;
using test::XhtmlOf;
using test::ZipBuilder;
using namespace std::string_literals;
using Line = std::pair<std::string, LineKind>;
using Lines = std::vector<Line>;

// One-letter names for the kinds keep the expected lines of the case tables short enough to read
// side by side with their markup.
constexpr LineKind P = LineKind::Paragraph;
constexpr LineKind H = LineKind::Heading;
constexpr LineKind V = LineKind::Verse;
constexpr LineKind E = LineKind::Epigraph;

// The lines of a book as UTF-8, the characters outside the program's code page in their places.
Lines LinesOf(const BookText& book)
{
    // Each line of the text has exactly one kind, so the two sequences must be the same length
    // before they are zipped below.
    EXPECT_EQ(book.text.kinds.size(), static_cast<std::size_t>(book.text.lines.Count()));
    // Every reader is expected to deliver UTF-8 whatever encoding the book's bytes were in; the
    // encoding conversion is checked through this.
    EXPECT_EQ(book.text.encoding, TextEncoding::Utf8);
    TextEncoder utf8(TextEncoding::Utf8);
    // The characters the code page lacks are kept apart from the lines in book.text.foreign; the
    // cursor walks them so each can be put back in its place.
    ForeignCursor cursor(book.text.foreign);
    Lines lines;
    for (TStringList::Index i = 0; i < book.text.lines.Count(); ++i) {
        // The cursor has to be moved to line i before that line is appended, or the foreign
        // characters of another line would be put into this one.
        cursor.StartLine(i);
        std::string line;
        utf8.Append(book.text.lines[i], cursor, line);
        // The line index type of TStringList is not std::size_t, hence the cast when indexing the
        // kinds vector.
        lines.emplace_back(line, book.text.kinds[static_cast<std::size_t>(i)]);
    }
    return lines;
}

// One case of the FictionBook structure table: body goes into the main body that Fb2Of builds,
// after goes after it (a notes body or binaries), and lines is the exact list of lines and kinds
// expected.
struct Fb2Case {
    const char* name;
    std::string body;
    std::string after;
    Lines lines;
};

// Printing only the name keeps failure messages short instead of dumping the markup of the case.
void PrintTo(const Fb2Case& c, std::ostream* os) { *os << c.name; }

class Fb2Structure : public ::testing::TestWithParam<Fb2Case> {};

TEST_P(Fb2Structure, GivesTheLinesAndKindsOfTheMainBody)
{
    const Fb2Case& c = GetParam();
    // Comparing whole vectors checks the order of the lines and the kind of each at once, not just
    // their texts.
    EXPECT_EQ(LinesOf(ReadBook(Fb2Of(c.body, c.after), BookFormat::Fb2)), c.lines);
}

// Taken together the cases fix these rules: empty-line inside a title gives an empty heading line,
// while in a section it gives an empty line only between paragraphs; runs of blanks become one
// space and the ends are trimmed, but a no-break space from &#160; stays; a paragraph of only
// blanks gives no line; poem and epigraph content, titles and authors included, take the kind of
// their container.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fb2Structure,
    ::testing::Values(
        Fb2Case{"ParagraphsInDocumentOrderThroughNestedSections",
                "<section><p>Один</p><section><p>Два</p></section><p>Три</p></section><section><p>Четыре</p></section>",
                "",
                {{"Один", P}, {"Два", P}, {"Три", P}, {"Четыре", P}}},
        Fb2Case{"TitlesAreHeadingsKeptTogetherInOrder",
                "<title><p>Автор</p><p>Книга</p></title>"
                "<section><title><p>Глава 1</p><empty-line/><p>— Начало —</p></title><p>Текст</p></section>",
                "",
                {{"Автор", H}, {"Книга", H}, {"Глава 1", H}, {"", H}, {"— Начало —", H}, {"Текст", P}}},
        Fb2Case{"SubtitleIsAHeading",
                "<section><p>А</p><subtitle>* * *</subtitle><p>Б</p></section>",
                "",
                {{"А", P}, {"* * *", H}, {"Б", P}}},
        Fb2Case{"PoemIsVerseTitleAndAuthorIncluded",
                "<section><poem><title><p>Песня</p></title><stanza><v>Раз</v><v>— Два</v></stanza>"
                "<text-author>Поэт</text-author></poem><p>Проза</p></section>",
                "",
                {{"Песня", V}, {"Раз", V}, {"— Два", V}, {"Поэт", V}, {"Проза", P}}},
        Fb2Case{"EpigraphWithItsAuthorAndVerse",
                "<section><epigraph><p>Слово</p><poem><stanza><v>Стих</v></stanza></poem>"
                "<text-author>Мудрец</text-author></epigraph><p>Текст</p></section>",
                "",
                {{"Слово", E}, {"Стих", E}, {"Мудрец", E}, {"Текст", P}}},
        Fb2Case{"InlineMarkupKeepsItsText",
                "<section><p>Он <emphasis>тихо</emphasis> <strong>сказал</strong>: <a l:href=\"http://x\">«да»</a>, "
                "<style name=\"s\">и</style> <emphasis><strong>ушёл</strong></emphasis>.</p></section>",
                "",
                {{"Он тихо сказал: «да», и ушёл.", P}}},
        Fb2Case{"FootnoteReferencesAndTheNotesBodyLeftOut",
                "<section><p>Текст<a l:href=\"#n1\" type=\"note\">[1]</a>.</p></section>",
                "<body name=\"notes\"><section id=\"n1\"><p>Примечание</p></section></body>",
                {{"Текст.", P}}},
        Fb2Case{"EmptyLinesBetweenParagraphsOnly",
                "<section><empty-line/><p>А</p><empty-line/><p>Б</p><empty-line/></section>",
                "",
                {{"А", P}, {"", P}, {"Б", P}}},
        Fb2Case{"BlanksCollapseAndNoBreakSpacesStay",
                "<section><p>  Раз,\n\t два&#160;— <emphasis> три </emphasis> </p><p>\n</p></section>",
                "",
                {{"Раз, два\u00A0— три", P}}},
        Fb2Case{"CitationsAndTableCells",
                "<section><cite><p>Цитата</p><text-author>Кто</text-author></cite>"
                "<table><tr><th>Шапка</th><td>Ячейка</td></tr></table></section>",
                "",
                {{"Цитата", P}, {"Кто", P}, {"Шапка", P}, {"Ячейка", P}}},
        Fb2Case{"ImagesAndBinariesLeftOut",
                "<image l:href=\"#i\"/><section><p>Текст</p><image l:href=\"#i\"/></section>",
                "<binary id=\"i\" content-type=\"image/png\">iVBORw0KGgoAAAANSUhEUg==</binary>",
                {{"Текст", P}}},
        Fb2Case{"CharactersTheCodePageLacksKept",
                "<section><p>Café — 😀</p></section>",
                "",
                {{"Café — 😀", P}}}),
    sermora::test::CaseName());

// The parameter is the encoding name passed to Fb2Of as its third argument.
class Fb2Encoding : public ::testing::TestWithParam<const char*> {};

TEST_P(Fb2Encoding, IsReadInTheEncodingItDeclares)
{
    // Whatever bytes the encoding gives these letters, the line must come back as the same UTF-8.
    const BookText book = ReadBook(Fb2Of("<section><p>Ёлка, ёж и щи.</p></section>", "", GetParam()), BookFormat::Fb2);
    EXPECT_EQ(LinesOf(book), (Lines{{"Ёлка, ёж и щи.", P}}));
    // The source names the encoding spelled exactly as the book declares it, so "windows-1251"
    // keeps its lower case.
    EXPECT_EQ(book.source, "FictionBook 2 in " + std::string(GetParam()));
}

// gtest test names may hold only letters, digits and underscores, so the hyphens are dropped:
// "windows-1251" becomes "windows1251" and "KOI8-R" becomes "KOI8R".
INSTANTIATE_TEST_SUITE_P(Encodings, Fb2Encoding, ::testing::Values("UTF-8", "windows-1251", "KOI8-R"),
                         [](const auto& row) {
                             std::string name = row.param;
                             std::erase(name, '-');
                             return name;
                         });

// A sentence with letters enough for its encoding to be told from them, in every code page.
const std::string kSentence = "Ёлка, ёж и щи, сказал он. Привет всем!";

// A FictionBook of kSentence that declares `declared` (nothing when empty), in the bytes of
// `actual`.
std::string Fb2Declaring(std::string_view declared, TextEncoding actual)
{
    // The book is first built in UTF-8 so the declaration can be found and swapped as text before
    // any conversion.
    std::string utf8 = Fb2Of("<section><p>" + kSentence + "</p></section>");
    // This relies on Fb2Of's output opening with exactly this declaration; the replace below
    // removes that many bytes from offset 0.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // An empty declared drops the declaration altogether, leaving the book with no declaration of
    // its encoding.
    utf8.replace(0, declaration.size(),
                 declared.empty() ? "" : "<?xml version=\"1.0\" encoding=\"" + std::string(declared) + "\"?>\n");
    // Converting last puts the declaration and the content into the same bytes of actual, so only
    // the name inside the declaration disagrees with them.
    return test::FromUtf8(utf8, actual);
}

// An EPUB book of kSentence in one XHTML document, which opens with `declaration` and has `meta`
// in its head, in the bytes of `actual`.
std::string EpubDeclaring(std::string_view declaration, std::string_view meta, TextEncoding actual)
{
    // The meta goes into the head before the title, where a charset declaration of HTML is looked
    // for.
    const std::string xhtml = std::string(declaration) + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                              + std::string(meta) + "<title>Глава</title></head><body><p>" + kSentence
                              + "</p></body></html>\n";
    // EpubOf stores the document under OEBPS, which is why the expected warnings name
    // OEBPS/ch.xhtml.
    return EpubOf({{"ch.xhtml", test::FromUtf8(xhtml, actual)}});
}

// One case of the encoding table: the book's bytes, the format to read them as, the exact warnings
// expected and the source description expected.
struct EncodingCase {
    const char* name;
    std::string book;
    BookFormat format;
    std::vector<std::string> warnings;
    std::string source;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class BookEncoding : public ::testing::TestWithParam<EncodingCase> {};

// The sentence must come back whole and as the only line, however its encoding was declared.
TEST_P(BookEncoding, IsTheOneItsBytesAreInToldWhenItIsNotTheOneDeclared)
{
    const EncodingCase& c = GetParam();
    const BookText book = ReadBook(c.book, c.format);
    EXPECT_EQ(LinesOf(book), (Lines{{kSentence, P}}));
    // The warnings are compared as a whole list, so a book whose bytes match its declaration must
    // give none at all.
    EXPECT_EQ(book.warnings, c.warnings);
    EXPECT_EQ(book.source, c.source);
}

// Short names for the encodings keep each case of the table on few lines.
constexpr TextEncoding kWindows1251 = TextEncoding::Windows1251;
constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kKoi8R = TextEncoding::Koi8R;

// For a FictionBook the source adds "(declared: ...)" only when the declaration was overruled, and
// "in a zip archive" when it was unpacked; for EPUB the source is just "EPUB" and the warning
// names the document's path inside the archive instead of the book.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookEncoding,
    ::testing::Values(
        EncodingCase{"Windows1251DeclaringUtf8", Fb2Declaring("UTF-8", kWindows1251), BookFormat::Fb2,
                     {"the book declares UTF-8 but is Windows-1251; read as Windows-1251"},
                     "FictionBook 2 in Windows-1251 (declared: UTF-8)"},
        // Without a declaration XML is UTF-8.
        EncodingCase{"Windows1251WithoutADeclaration", Fb2Declaring("", kWindows1251), BookFormat::Fb2,
                     {"the book declares no encoding, which makes it UTF-8, but is Windows-1251; read as Windows-1251"},
                     "FictionBook 2 in Windows-1251 (declared: none)"},
        EncodingCase{"Koi8RDeclaringUtf8", Fb2Declaring("utf-8", kKoi8R), BookFormat::Fb2,
                     {"the book declares utf-8 but is KOI8-R; read as KOI8-R"},
                     "FictionBook 2 in KOI8-R (declared: utf-8)"},
        EncodingCase{"Utf8DeclaringWindows1251", Fb2Declaring("windows-1251", kUtf8), BookFormat::Fb2,
                     {"the book declares windows-1251 but is UTF-8; read as UTF-8"},
                     "FictionBook 2 in UTF-8 (declared: windows-1251)"},
        EncodingCase{"Utf8DeclaringKoi8R", Fb2Declaring("KOI8-R", kUtf8), BookFormat::Fb2,
                     {"the book declares KOI8-R but is UTF-8; read as UTF-8"},
                     "FictionBook 2 in UTF-8 (declared: KOI8-R)"},
        EncodingCase{"Windows1251DeclaringUtf8InAZip",
                     ZipBuilder().Add("book.fb2", Fb2Declaring("UTF-8", kWindows1251)).Bytes(), BookFormat::Fb2,
                     {"book.fb2 declares UTF-8 but is Windows-1251; read as Windows-1251"},
                     "FictionBook 2 in Windows-1251 (declared: UTF-8) in a zip archive"},
        EncodingCase{"EpubDocumentInWindows1251DeclaringUtf8",
                     EpubDeclaring("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", "", kWindows1251), BookFormat::Epub,
                     {"OEBPS/ch.xhtml declares utf-8 but is Windows-1251; read as Windows-1251"}, "EPUB"},
        EncodingCase{"EpubDocumentInWindows1251WithoutADeclaration", EpubDeclaring("", "", kWindows1251),
                     BookFormat::Epub,
                     {"OEBPS/ch.xhtml declares no encoding, which makes it UTF-8, but is Windows-1251; read as "
                      "Windows-1251"},
                     "EPUB"},
        EncodingCase{"EpubDocumentInUtf8UnderAMetaCharset",
                     EpubDeclaring("", "<meta charset=\"windows-1251\"/>", kUtf8), BookFormat::Epub,
                     {"OEBPS/ch.xhtml declares windows-1251 but is UTF-8; read as UTF-8"}, "EPUB"},
        // The HTML parser reads no XML declaration of its own.
        EncodingCase{"EpubDocumentInTheEncodingOfItsXmlDeclaration",
                     EpubDeclaring("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "", kWindows1251),
                     BookFormat::Epub, {}, "EPUB"},
        EncodingCase{"EpubDocumentInTheEncodingOfItsMetaContentType",
                     EpubDeclaring("", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"/>",
                                   kKoi8R),
                     BookFormat::Epub, {}, "EPUB"}),
    sermora::test::CaseName());

// The archive holds, besides the book, a __MACOSX entry whose name also ends in .fb2 and a
// non-book file; reading must pick the one FictionBook.
TEST(Fb2InZip, ReadsTheOneFictionBookOfTheArchive)
{
    const std::string fb2 = Fb2Of("<section><p>Один</p><p>Два</p></section>");
    // A Mac puts the resource fork of each file beside it, with the same suffix.
    const std::string zipped =
        ZipBuilder().Add("__MACOSX/._book.fb2", "junk").Add("Book.FB2", fb2).Add("cover.jpg", "jpeg").Bytes();
    // Detection looks inside the archive, since the bytes themselves are a zip and not XML.
    EXPECT_EQ(DetectBookFormat(zipped), BookFormat::Fb2);
    // Book.FB2 is found despite its upper-case suffix, and the __MACOSX entry is not counted as a
    // second .fb2 file, which would otherwise fail as TwoFictionBooksInAZip does.
    const BookText book = ReadBook(zipped, BookFormat::Fb2);
    // Reading the same FictionBook unzipped gives the expected lines, so the archive must change
    // nothing in them.
    EXPECT_EQ(LinesOf(book), LinesOf(ReadBook(fb2, BookFormat::Fb2)));
    EXPECT_EQ(book.source, "FictionBook 2 in UTF-8 in a zip archive");
}

TEST(Fb2Malformed, IsMendedWithWarningsAndNothingOnStandardError)
{
    // The markup is broken several ways: an emphasis never closed, &nbsp; which XML does not
    // define, a paragraph outside any section, and body and FictionBook never closed.
    const std::string broken = "<?xml version=\"1.0\"?>\n<FictionBook><body><section>\n"
                               "<p>Раз <emphasis>два</p>\n<p>Три &nbsp; четыре</p></section><p>Пять</body>";
    ::testing::internal::CaptureStderr();
    const BookText book = ReadBook(broken, BookFormat::Fb2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "libxml2 must not print on its own";
    // The undefined &nbsp; gives nothing, and the two blanks around it collapse into one space:
    // "Три  четыре" becomes "Три четыре".
    EXPECT_EQ(LinesOf(book), (Lines{{"Раз два", P}, {"Три четыре", P}, {"Пять", P}}));
    // ASSERT stops the test here, so front() is never called on an empty list.
    ASSERT_FALSE(book.warnings.empty());
    EXPECT_EQ(book.warnings.front(), "line 3: Opening and ending tag mismatch: emphasis line 3 and p");
}

TEST(Fb2Malformed, BytesThatAreNoUtf8BecomeReplacementCharacters)
{
    // With no encoding declared the book is UTF-8, and the bytes after "Да" are not valid UTF-8
    // there.
    const BookText book =
        ReadBook("<?xml version=\"1.0\"?>\n<FictionBook><body><p>Да\xD0\xD0 \xB7нет</p></body></FictionBook>",
                 BookFormat::Fb2);
    // The bad bytes must not cut the paragraph into several lines or lose it.
    ASSERT_EQ(book.text.lines.Count(), 1);
    // Only the start is checked, since how many replacement characters the rest becomes is not
    // part of the rule; the streamed message shows the whole line when it fails.
    EXPECT_TRUE(LinesOf(book).front().first.starts_with("Да\uFFFD")) << LinesOf(book).front().first;
    ASSERT_FALSE(book.warnings.empty());
    EXPECT_EQ(book.warnings.front(), "line 2: Input is not proper UTF-8, indicate encoding ! Bytes: 0xD0 0xD0 0x20 0xB7");
}

// Each of the 50 paragraphs holds an undefined entity, so the markup has 50 problems.
TEST(Fb2Malformed, ManyProblemsAreCountedNotListed)
{
    std::string paragraphs;
    for (int i = 0; i < 50; ++i)
        paragraphs += "<p>Слово &x" + std::to_string(i) + ";</p>\n";
    const BookText book = ReadBook(Fb2Of(paragraphs), BookFormat::Fb2);
    // Every paragraph is still read: an undefined entity costs its own text only.
    EXPECT_EQ(book.text.lines.Count(), 50);
    // Ten problems are listed one by one and one more warning counts the rest: 50 - 10 = 40, so 11
    // warnings in all.
    ASSERT_EQ(book.warnings.size(), 11u);
    EXPECT_EQ(book.warnings.back(), "40 more problems of the markup");
}

// A FictionBook in UTF-8 of `count` paragraphs, each on a line of its own, and a body of notes.
std::string NumberedParagraphs(int count)
{
    // Opening with a newline puts each paragraph on a line of its own, so line numbers in the
    // messages follow the paragraph numbers.
    std::string body = "\n";
    for (int i = 1; i <= count; ++i)
        body += "<p>Абзац номер " + std::to_string(i) + ", в котором говорится о многом.</p>\n";
    // The notes body after the main body lets a case put a fault past the main text, as
    // NulInTheNotes does.
    return Fb2Of(body, "<body name=\"notes\"><section><p>Примечание</p></section></body>\n");
}

// `book` with `bytes` put in at the start of the paragraph numbered `paragraph`.
std::string InsertedAtParagraph(std::string book, int paragraph, const std::string& bytes)
{
    // Adding 3 skips "<p>", so the bytes go in as the first of the paragraph's text; the paragraph
    // has to exist, or find gives npos.
    const std::size_t at = book.find("<p>Абзац номер " + std::to_string(paragraph) + ",") + 3;
    return book.insert(at, bytes);
}

// One case of reading cut short: the book, how many lines it must give, and either its only
// warning or the message of its failure.
struct StopCase {
    const char* name;
    std::string book;
    int linesRead; // 0: the book fails
    std::string told; // the one warning, or why it fails
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class ReadingStopped : public ::testing::TestWithParam<StopCase> {};

// A book either reads with exactly one warning or throws EBookError; which of the two is expected
// is chosen by linesRead being zero.
TEST_P(ReadingStopped, TellsHowMuchOfTheTextWasReadAndFailsUnderHalf)
{
    const StopCase& c = GetParam();
    try {
        const BookText book = ReadBook(c.book, BookFormat::Fb2);
        // Reaching here with linesRead zero means the book was expected to fail but was read.
        EXPECT_NE(c.linesRead, 0) << "the book was read";
        EXPECT_EQ(book.text.lines.Count(), c.linesRead);
        // The warning that tells where the reading stopped must be the only one.
        EXPECT_EQ(book.warnings, std::vector<std::string>{c.told});
    } catch (const EBookError& failure) {
        // Getting here with linesRead not zero means a book that should have been read failed; the
        // failure's message is shown.
        EXPECT_EQ(c.linesRead, 0) << failure.what();
        EXPECT_EQ(failure.what(), c.told);
    }
}

// A hundred paragraphs make the half of the text a round 50 lines, against which the cases below
// are set.
const std::string kHundredParagraphs = NumberedParagraphs(100);

// The NUL goes at the start of the given paragraph, so that paragraph gives no line: a NUL at
// paragraph 90 leaves 89 lines.
StopCase NulCase(const char* name, int paragraph, int linesRead)
{
    // std::string(1, '\0') is needed because a "\0" literal would become an empty string when
    // passed as a char pointer.
    std::string book = InsertedAtParagraph(kHundredParagraphs, paragraph, std::string(1, '\0'));
    // The expected message comes from test::BodyReadUpTo, given the NUL's offset and the words
    // naming what stopped the reading.
    return {name, book, linesRead, test::BodyReadUpTo(book, book.find('\0'), "a NUL")};
}

// The bytes of the paragraph numbered `paragraph` on cut: the file ends there.
StopCase CutShort()
{
    // find gives the offset of "н"; five bytes on, at two bytes per Cyrillic letter in UTF-8, the
    // cut falls after the first byte of "м", so the file ends inside paragraph 50, and its start
    // still counts: 49 whole lines and part of the 50th make 50.
    const std::string book = kHundredParagraphs.substr(0, kHundredParagraphs.find("номер 50,") + 5);
    return {"FileCutShortInTheText", book, 50,
            "the file ends at line " + std::to_string(std::count(book.begin(), book.end() - 1, '\n') + 1)
                + " before its elements do: it is cut short"};
}

// A CDATA section far longer than libxml2 reads in one piece, 10 MB, in the third paragraph.
StopCase LongCData()
{
    // Twenty million bytes inside the CDATA is twice the 10 MB the reading takes in one piece; in
    // paragraph 3 it stops the reading well before half of the text.
    const std::string book =
        InsertedAtParagraph(kHundredParagraphs, 3, "<![CDATA[" + std::string(20'000'000, 'x') + "]]>");
    // linesRead 0 makes this a failure, its message built from the offset where the CDATA opens.
    return {"CDataLongerThanLibxml2Reads", book, 0,
            test::BodyReadUpTo(book, book.find("<![CDATA["), "markup longer than 10 MB")};
}

// A Windows-1251 book that declares so, with a byte Windows-1251 lacks in the paragraph `paragraph`.
StopCase ByteTheCodePageLacks()
{
    // The whole book, declaration included, is converted first, so the declaration still says
    // UTF-8 until the next line.
    std::string book = test::FromUtf8(kHundredParagraphs, TextEncoding::Windows1251);
    // The first "UTF-8" in the book is the one in the declaration, and the 5 bytes replaced are
    // exactly its length.
    book.replace(book.find("UTF-8"), 5, "windows-1251");
    // The offset of "номер 80," is searched in Windows-1251 bytes, since the book no longer holds
    // UTF-8.
    const std::size_t at = book.find(test::FromUtf8("номер 80,", TextEncoding::Windows1251));
    // The byte goes after "Абзац " of paragraph 80, so that paragraph keeps its start: 79 whole
    // lines plus part of the 80th give 80.
    book.insert(at, "\x98");
    return {"ByteTheDeclaredCodePageLacks", book, 80,
            test::BodyReadUpTo(book, at, "a byte that is no character of windows-1251")};
}

StopCase NulInTheNotes()
{
    // All of the main body comes before the notes, so all 100 paragraphs must be read.
    std::string book = kHundredParagraphs;
    const std::size_t at = book.find("Примечание");
    book.insert(at, 1, '\0');
    // Past the main body the message gives only the line, with no share of the text read; the line
    // is the count of newlines before the NUL plus one.
    return {"NulAfterTheMainBody", book, 100,
            "a NUL at line " + std::to_string(std::count(book.begin(), book.begin() + static_cast<long>(at), '\n') + 1)
                + " ends the reading"};
}

// With 100 paragraphs half is 50 lines: a NUL at paragraph 52 leaves 51 lines and the book is
// read, at 49 it leaves 48 and the book fails. The s suffix on the description case makes a
// std::string that keeps its embedded NUL, which a plain literal would end at.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingStopped,
    ::testing::Values(NulCase("NulEarlyInTheTextFails", 3, 0), NulCase("NulLateInTheTextWarns", 90, 89),
                      // Half of the text is enough: the book is read.
                      NulCase("NulJustPastHalfOfTheText", 52, 51), NulCase("NulJustBeforeHalfOfTheText", 49, 0),
                      StopCase{"NulInTheDescriptionFails",
                               "<?xml version=\"1.0\"?>\n<FictionBook><description>\n<title-info>\0</title-info>"
                               "</description><body><p>Текст</p></body></FictionBook>\n"s,
                               0, "read none of the book's text: a NUL at line 3 ends it"},
                      StopCase{"FileCutShortBeforeTheText",
                               "<?xml version=\"1.0\"?>\n<FictionBook><description>\n<title-info>", 0,
                               "no text could be read: the file ends at line 3 before its elements do: it is cut short"},
                      NulInTheNotes(), CutShort(), LongCData(), ByteTheCodePageLacks()),
    sermora::test::CaseName());

// One case of the EPUB document table: the body of a single XHTML document and the lines expected
// from it.
struct XhtmlCase {
    const char* name;
    std::string body;
    Lines lines;
};

void PrintTo(const XhtmlCase& c, std::ostream* os) { *os << c.name; }

class EpubDocumentLines : public ::testing::TestWithParam<XhtmlCase> {};

TEST_P(EpubDocumentLines, GiveTheBlocksAsLines)
{
    const XhtmlCase& c = GetParam();
    // Each case is one document, ch.xhtml, in an EPUB book built around it, so only the block
    // rules of the document are tested.
    EXPECT_EQ(LinesOf(ReadBook(EpubOf({{"ch.xhtml", XhtmlOf(c.body)}}), BookFormat::Epub)), c.lines);
}

// The cases fix these rules: an unclosed p ends at the next block, text of a div around other
// blocks gives lines of its own, br gives a blank, an epigraph is told by one of several classes
// or by epub:type, and footnote references, asides, scripts, styles and nav give nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EpubDocumentLines,
    ::testing::Values(
        XhtmlCase{"HeadingsAndParagraphs",
                  "<h1>Глава 1</h1><h2>— Вступление —</h2><p>Текст <em>один</em>.</p><p>Два</p>",
                  {{"Глава 1", H}, {"— Вступление —", H}, {"Текст один.", P}, {"Два", P}}},
        XhtmlCase{"NamedEntitiesOfHtml",
                  "<p>Раз&nbsp;&mdash; два&hellip; &laquo;три&raquo;</p>",
                  {{"Раз\u00A0— два… «три»", P}}},
        XhtmlCase{"UnclosedParagraphsEachALine",
                  "<p>Без конца<p>Следом<div>Блок</div>",
                  {{"Без конца", P}, {"Следом", P}, {"Блок", P}}},
        XhtmlCase{"TextOfADivAroundOtherBlocks",
                  "<div>Начало<p>Внутри</p>конец</div>",
                  {{"Начало", P}, {"Внутри", P}, {"конец", P}}},
        XhtmlCase{"ListItemsAndQuotations",
                  "<ul><li>Пункт</li><li>Ещё</li></ul><blockquote>Цитата</blockquote>",
                  {{"Пункт", P}, {"Ещё", P}, {"Цитата", P}}},
        XhtmlCase{"EpigraphsByClassOrType",
                  "<blockquote class=\"right epigraph\"><p>Эпиграф</p></blockquote>"
                  "<section epub:type=\"epigraph\"><p>Второй</p></section><p>Текст</p>",
                  {{"Эпиграф", E}, {"Второй", E}, {"Текст", P}}},
        XhtmlCase{"FootnotesAndTheirReferencesLeftOut",
                  "<p>Текст<a epub:type=\"noteref\" href=\"#n1\">1</a>.</p>"
                  "<aside epub:type=\"footnote\" id=\"n1\"><p>Сноска</p></aside>"
                  "<p>Ещё<sup><a role=\"doc-noteref\" href=\"#n2\">2</a></sup></p>",
                  {{"Текст.", P}, {"Ещё", P}}},
        XhtmlCase{"ScriptsStylesAndNavigationLeftOut",
                  "<script>var x = 1;</script><style>p{}</style><nav><ol><li>Оглавление</li></ol></nav><p>Текст</p>",
                  {{"Текст", P}}},
        XhtmlCase{"LineBreakInsideAParagraphIsABlank",
                  "<p>Строка<br/>вторая</p>",
                  {{"Строка вторая", P}}}),
    sermora::test::CaseName());

// The spine holds a navigation document, a document marked non-linear, and two documents whose
// hrefs need resolving: one percent-encoded, and one that climbs out of the package's directory
// and carries a fragment.
TEST(EpubSpine, IsReadInItsOrderWithoutNavigationOrNonLinearDocuments)
{
    // The fifth field, where given, is the path of the document inside the archive; it shows that
    // "%20" is decoded to a space and that "../Top.xhtml#start" resolves to "Top.xhtml" at the
    // archive's root, its fragment dropped.
    const std::string book = EpubOf({
        {"Text/one.xhtml", XhtmlOf("<p>Один</p>")},
        {"nav.xhtml", XhtmlOf("<nav epub:type=\"toc\"><ol><li>Один</li></ol></nav><p>Оглавление</p>"), "nav"},
        {"notes.xhtml", XhtmlOf("<p>Примечания</p>"), "", false},
        // Hrefs are URLs, relative to the package document.
        {"Text/two%20and%20more.xhtml", XhtmlOf("<p>Два</p>"), "", true, "OEBPS/Text/two and more.xhtml"},
        {"../Top.xhtml#start", XhtmlOf("<p>Три</p>"), "", true, "Top.xhtml"},
    });
    // The archive is told as EPUB from its content, before it is read.
    EXPECT_EQ(DetectBookFormat(book), BookFormat::Epub);
    // Only the three linear documents that are not navigation are read, in spine order, and the
    // text of the nav document is left out too.
    EXPECT_EQ(LinesOf(ReadBook(book, BookFormat::Epub)), (Lines{{"Один", P}, {"Два", P}, {"Три", P}}));
}

TEST(EpubSpine, IsFoundThroughTheContainerWithoutTheMimetype)
{
    // The false argument builds the book without its mimetype entry, so detection and reading must
    // rely on META-INF/container.xml alone.
    const std::string book = EpubOf({{"ch.xhtml", XhtmlOf("<p>Текст</p>")}}, false);
    EXPECT_EQ(DetectBookFormat(book), BookFormat::Epub);
    EXPECT_EQ(LinesOf(ReadBook(book, BookFormat::Epub)), (Lines{{"Текст", P}}));
}

// One case of the book information table; info lists the title, the authors, the year and the
// cover expected.
struct InfoCase {
    const char* name;
    std::string book; // a whole FictionBook or EPUB book
    BookFormat format;
    BookInfo info;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

// A FictionBook document whose <description> holds `description`.
std::string Fb2Described(std::string_view description)
{
    // The FictionBook namespace is declared, as a real book has it, so the description is read in
    // its namespace.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
           + std::string(description) + "</description><body><p>Текст</p></body></FictionBook>\n";
}

std::string EpubDescribed(std::string_view metadata)
{
    // The metadata goes into the package document of a one-document book.
    return EpubOf({{"ch.xhtml", XhtmlOf("<p>Текст</p>")}}, true, metadata);
}

// A JPEG's and a PNG's first bytes, as a cover is told by, and their base64.
const std::string kJpeg = "\xFF\xD8\xFF\xE0" + std::string("\0\x10", 2) + "JFIF cover";
// The bytes an image begins with; a cover whose bytes begin with neither of these is left out, as
// the cases below show.
const std::string kPng = "\x89PNG\r\n\x1A\n cover";
// kJpegBase64 must stay the base64 of kJpeg, since a cover case compares the decoded binary with
// kJpeg; kTextBase64 is used where a binary is valid base64 but no image.
const std::string kJpegBase64 = "/9j/4AAQSkZJRiBjb3Zlcg==";
const std::string kPngBase64 = "iVBORw0KGgogY292ZXI=";
const std::string kTextBase64 = "anVzdCB0ZXh0";

// A FictionBook whose <coverpage> holds `coverpage`, with `binaries` after its body.
std::string Fb2WithBinaries(std::string_view coverpage, std::string_view binaries)
{
    // The xlink namespace is declared with the prefix l, so the l:href of the coverpage's image is
    // namespaced as it is in a real book.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
           "<description><title-info><coverpage>" + std::string(coverpage) + "</coverpage></title-info></description>"
           "<body><p>Текст</p></body>" + std::string(binaries) + "</FictionBook>\n";
}

// An EPUB book with `metadata`, the manifest item `item` and the archive's entry `entry` of `bytes`.
std::string EpubWithCover(std::string_view metadata, std::string_view item, const std::string& entry,
                          const std::string& bytes)
{
    // The extra manifest item and archive entry let a case put the cover image where its metadata
    // points.
    return EpubOf({{"ch.xhtml", XhtmlOf("<p>Текст</p>")}}, true, metadata, item, {{entry, bytes}});
}

class BookInfoOf : public ::testing::TestWithParam<InfoCase> {};

TEST_P(BookInfoOf, IsTheTitleAuthorsYearAndCoverTheBookGives)
{
    const InfoCase& c = GetParam();
    // Only the info is checked; the text of these books is one paragraph, already covered by the
    // other tests.
    const BookInfo info = ReadBook(c.book, c.format).info;
    EXPECT_EQ(info.title, c.info.title);
    EXPECT_EQ(info.author, c.info.author);
    EXPECT_EQ(info.year, c.info.year);
    // EXPECT_TRUE with == instead of EXPECT_EQ keeps gtest from printing the cover's binary bytes
    // on a mismatch; the size is printed instead.
    EXPECT_TRUE(info.cover == c.info.cover) << info.cover.size() << " bytes of cover";
}

// One byte, then characters of two: the bound falls inside one of them.
const std::string kLongTitle = [] {
    // The title is 601 bytes in UTF-8, one for x and two for each Я, so every Я starts at an odd
    // offset.
    std::string title = "x";
    for (int i = 0; i < 300; ++i)
        title += "Я";
    return title;
}();

// The cases show that author parts are put as first, middle and last name whatever their order in
// the XML, that a nickname is used only without them, that an author with an empty nickname is
// dropped, that authors are joined by ", ", and that EPUB creators count as authors by opf:role or
// by a refining role meta.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookInfoOf,
    ::testing::Values(
        InfoCase{"Fb2AuthorByThePartsOfTheName",
                 Fb2Described("<title-info><genre>prose</genre><author><first-name>Лев</first-name>"
                              "<middle-name>Николаевич</middle-name><last-name>Толстой</last-name>"
                              "<nickname>Граф</nickname></author><book-title>Война и мир</book-title>"
                              "</title-info>"),
                 BookFormat::Fb2, {"Война и мир", "Лев Николаевич Толстой", "", ""}},
        InfoCase{"Fb2AuthorsByNicknameOrSomePartsInTheirOrder",
                 Fb2Described("<title-info><author><nickname>Аноним</nickname></author>"
                              "<author><last-name>Петров</last-name><first-name>Евгений</first-name></author>"
                              "<author><nickname/></author><book-title>Сборник</book-title></title-info>"),
                 BookFormat::Fb2, {"Сборник", "Аноним, Евгений Петров", "", ""}},
        InfoCase{"Fb2OnlyTheTitleInfoCounts",
                 Fb2Described("<title-info><annotation><p>Аннотация</p></annotation></title-info>"
                              "<src-title-info><author><last-name>Оригинал</last-name></author>"
                              "<book-title>Original</book-title></src-title-info>"
                              "<document-info><author><nickname>Верстальщик</nickname></author></document-info>"),
                 BookFormat::Fb2, {"", "", "", ""}},
        InfoCase{"Fb2WithoutADescription",
                 "<FictionBook><body><p>Текст</p></body></FictionBook>", BookFormat::Fb2, {"", "", "", ""}},
        // Line breaks, tabs and C1 controls are blanks; the ends are trimmed.
        InfoCase{"Fb2ControlsAndRunsOfBlanksAreOneSpace",
                 Fb2Described("<title-info><book-title>\n  Война&#x9;\n и&#x85;мир  </book-title></title-info>"),
                 BookFormat::Fb2, {"Война и мир", "", "", ""}},
        // Cut after the last whole character within the bound.
        InfoCase{"Fb2LongTitleCutWithinItsBound",
                 Fb2Described("<title-info><book-title>" + kLongTitle + "</book-title></title-info>"),
                 BookFormat::Fb2, {kLongTitle.substr(0, kBookInfoBytes - 1), "", "", ""}},
        InfoCase{"EpubFirstTitleAndTheAuthorsAmongTheCreators",
                 EpubDescribed("<dc:title>Двенадцать стульев</dc:title><dc:title>Подзаголовок</dc:title>"
                               "<dc:creator opf:role=\"aut\">Илья Ильф</dc:creator>"
                               "<dc:creator opf:role=\"ill\">Художник</dc:creator>"
                               "<dc:creator id=\"c2\"> Евгений\n Петров </dc:creator>"
                               "<meta refines=\"#c2\" property=\"role\">aut</meta>"),
                 BookFormat::Epub, {"Двенадцать стульев", "Илья Ильф, Евгений Петров", "", ""}},
        InfoCase{"EpubWithoutTitleOrCreator", EpubDescribed("<dc:language>ru</dc:language>"), BookFormat::Epub,
                 {"", "", "", ""}},
        // The year of the title-info's date, its value before its text; of the publish-info
        // where the title-info gives none.
        InfoCase{"Fb2YearOfTheDate",
                 Fb2Described("<title-info><date value=\"1836-10-19\">19 октября 1836</date></title-info>"
                              "<publish-info><year>1999</year></publish-info>"),
                 BookFormat::Fb2, {"", "", "1836", ""}},
        InfoCase{"Fb2YearOfThePublishInfo",
                 Fb2Described("<title-info><date>не указана</date></title-info><publish-info><year>1999</year>"
                              "</publish-info>"),
                 BookFormat::Fb2, {"", "", "1999", ""}},
        InfoCase{"Fb2CoverIsTheBinaryTheCoverpageNames",
                 Fb2WithBinaries("<image l:href=\"#cover.jpg\"/>",
                                 "<binary id=\"other.jpg\" content-type=\"image/jpeg\">" + kPngBase64 + "</binary>"
                                 "<binary id=\"cover.jpg\" content-type=\"image/jpeg\">\n" + kJpegBase64 + "\n</binary>"),
                 BookFormat::Fb2, {"", "", "", kJpeg}},
        // Bytes that are no image, or no base64, make no cover.
        InfoCase{"Fb2CoverThatIsNoImageIsLeftOut",
                 Fb2WithBinaries("<image l:href=\"#c\"/>", "<binary id=\"c\">" + kTextBase64 + "</binary>"),
                 BookFormat::Fb2, {"", "", "", ""}},
        InfoCase{"Fb2CoverThatIsNoBase64IsLeftOut",
                 Fb2WithBinaries("<image l:href=\"#c\"/>", "<binary id=\"c\">*" + kJpegBase64 + "</binary>"),
                 BookFormat::Fb2, {"", "", "", ""}},
        InfoCase{"EpubCoverImageOfEpub3AndTheYearOfTheDate",
                 EpubWithCover("<dc:date>2004-05-01</dc:date>",
                               "<item id=\"c\" href=\"images/c.png\" media-type=\"image/png\" "
                               "properties=\"cover-image\"/>",
                               "OEBPS/images/c.png", kPng),
                 BookFormat::Epub, {"", "", "2004", kPng}},
        InfoCase{"EpubCoverOfEpub2Metadata",
                 EpubWithCover("<meta name=\"cover\" content=\"pic\"/>",
                               "<item id=\"pic\" href=\"c.jpg\" media-type=\"image/jpeg\"/>", "OEBPS/c.jpg", kJpeg),
                 BookFormat::Epub, {"", "", "", kJpeg}},
        InfoCase{"EpubCoverThatIsNoImageIsLeftOut",
                 EpubWithCover("<meta name=\"cover\" content=\"pic\"/>",
                               "<item id=\"pic\" href=\"c.jpg\" media-type=\"image/jpeg\"/>", "OEBPS/c.jpg",
                               "<html/>"),
                 BookFormat::Epub, {"", "", "", ""}}),
    sermora::test::CaseName());

// One case of format detection: the bytes and the format they must be told as.
struct DetectionCase {
    const char* name;
    std::string bytes;
    BookFormat format;
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

class Detection : public ::testing::TestWithParam<DetectionCase> {};

// Detection must print nothing either, even for bytes that the XML parser finds broken or in an
// unknown encoding.
TEST_P(Detection, TellsTheFormatFromTheContent)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DetectBookFormat(GetParam().bytes), GetParam().format);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Markup alone does not make a book: text that opens with a tag and XML with another root are
// Text, while a FictionBook is told after a byte order mark, in Windows-1251, and even in an
// encoding not known.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detection,
    ::testing::Values(
        DetectionCase{"Windows1251Text", test::FromUtf8("— Привет, — сказал он.\r\n", TextEncoding::Windows1251),
                      BookFormat::Text},
        DetectionCase{"Utf8Text", "— Привет, — сказал он.\n", BookFormat::Text},
        DetectionCase{"EmptyFile", "", BookFormat::Text},
        DetectionCase{"TextOpeningWithMarkup", "<voice required=\"name = A\">— Да.\r\n", BookFormat::Text},
        DetectionCase{"XmlOfAnotherKind", "<?xml version=\"1.0\"?><speak><p>Да</p></speak>", BookFormat::Text},
        DetectionCase{"FictionBook", Fb2Of("<section><p>Да</p></section>"), BookFormat::Fb2},
        DetectionCase{"FictionBookAfterAByteOrderMark", "\xEF\xBB\xBF" + Fb2Of("<p>Да</p>"), BookFormat::Fb2},
        DetectionCase{"FictionBookInWindows1251", Fb2Of("<p>Да</p>", "", "windows-1251"), BookFormat::Fb2},
        // Reading it then says what is wrong, instead of tagging its markup as text.
        DetectionCase{"FictionBookInAnEncodingNotKnown",
                      "<?xml version=\"1.0\" encoding=\"x-unknown\"?><FictionBook><body><p>Да</p></body></FictionBook>",
                      BookFormat::Fb2},
        DetectionCase{"Epub", EpubOf({{"ch.xhtml", XhtmlOf("<p>Да</p>")}}), BookFormat::Epub}),
    sermora::test::CaseName());

// A zip whose only entry claims fewer bytes than it unpacks to: its sizes in the local header and
// the central directory (both after the CRC) say 100.
std::string LyingZipBomb()
{
    // One entry of 1 MiB of zeros, far over the 64 KiB limit the failure tests set.
    std::string zip = ZipBuilder().AddZeros("book.fb2", 1 << 20).Bytes();
    const std::string_view signatures[] = {std::string_view("PK\x03\x04", 4), std::string_view("PK\x01\x02", 4)};
    // In the zip format the uncompressed size lies 22 bytes into a local file header and 24 bytes
    // into a central directory header; only that field is changed, the compressed size is left as
    // it is.
    const std::size_t sizeOffsets[] = {22, 24};
    for (int i = 0; i < 2; ++i) {
        // With one entry there is one header of each kind, and the local header opens the archive,
        // so the first match is the right one.
        const std::size_t header = zip.find(signatures[i]);
        // Zip fields are little-endian, so these four bytes read as 100.
        const char claimed[4] = {100, 0, 0, 0};
        zip.replace(header + sizeOffsets[i], 4, claimed, 4);
    }
    return zip;
}

// Fb2Of adds its own elements around the body, so the nesting is deeper than depth; 20 sections
// alone already pass the limit of 16.
std::string DeepBook(int depth)
{
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<section>";
    body += "<p>Глубоко</p>";
    for (int i = 0; i < depth; ++i)
        body += "</section>";
    return Fb2Of(body);
}

// One case of a book that cannot be read: its bytes, the format it is read as, and the exact
// reason the EBookError must give.
struct FailureCase {
    const char* name;
    std::string bytes;
    BookFormat format;
    std::string reason;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BookFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BookFailure, SaysWhyTheBookCannotBeRead)
{
    const FailureCase& c = GetParam();
    // Small limits keep the cases cheap to build: 64 KiB is the 65536 bytes the reasons name, and
    // 5 entries, 16 levels and 8 attributes are what the other reasons name.
    const BookLimits limits{.maxBytes = 64 * 1024, .maxEntries = 5, .maxDepth = 16, .maxAttributes = 8};
    ::testing::internal::CaptureStderr();
    try {
        ReadBook(c.bytes, c.format, limits);
        // ADD_FAILURE is reached only when ReadBook returns instead of throwing.
        ADD_FAILURE() << "the book was read";
    } catch (const EBookError& failure) {
        EXPECT_EQ(failure.what(), c.reason);
    }
    // stderr must stay empty on failing reads too, not only on those that succeed.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Each level refers to the one below ten times, so lol2 stands for a hundred "lol".
const std::string kLaughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [\n"
                            "<!ENTITY lol \"lol\">\n"
                            "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                            "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
                            "]>\n<FictionBook><body><p>&lol2;</p></body></FictionBook>\n";

// The reasons show that the first declared entity is named, so the billion laughs fails on "lol"
// without any expansion; that the lying zip is caught at the same size as the honest one, by what
// it unpacks to; that the attribute lines count from the start of the document built around the
// markup; and that std::nullopt leaves a spine document out of the archive.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookFailure,
    ::testing::Values(
        FailureCase{"AnotherKindOfXml", "<speak><p>Да</p></speak>", BookFormat::Fb2,
                    "its root element is <speak>, not <FictionBook>"},
        FailureCase{"TextGivenAsFictionBook", "Просто текст", BookFormat::Fb2,
                    "no text could be read: line 1: Document is empty"},
        FailureCase{"FictionBookInAnEncodingNotKnown",
                    "<?xml version=\"1.0\" encoding=\"x-unknown\"?><FictionBook><body><p>Да</p></body></FictionBook>",
                    BookFormat::Fb2, "no text could be read: line 1: Unsupported encoding x-unknown"},
        FailureCase{"FictionBookWithoutText", Fb2Of("<section><p> </p><empty-line/></section>"), BookFormat::Fb2,
                    "it holds no text"},
        FailureCase{"ExternalEntity",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
                    "<FictionBook><body><p>&xxe;</p></body></FictionBook>",
                    BookFormat::Fb2, "it declares the entity \"xxe\"; a book's own entities are not read"},
        FailureCase{"ExternalParameterEntity",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [<!ENTITY % pe SYSTEM \"file:///etc/passwd\"> %pe;]>\n"
                    "<FictionBook><body><p>Да</p></body></FictionBook>",
                    BookFormat::Fb2, "it declares the entity \"pe\"; a book's own entities are not read"},
        FailureCase{"BillionLaughs", kLaughs, BookFormat::Fb2,
                    "it declares the entity \"lol\"; a book's own entities are not read"},
        FailureCase{"NestedTooDeep", DeepBook(20), BookFormat::Fb2, "its elements are nested more than 16 deep"},
        FailureCase{"TooManyAttributesOnAnElement", Fb2Of("<p a=\"1\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\">Да</p>"),
                    BookFormat::Fb2, "its element at line 4 has more than 8 attributes"},
        FailureCase{"TooManyAttributesInAnEpubDocument",
                    EpubOf({{"one.xhtml", XhtmlOf("<p>Да</p>\n<p a b c d e f g h i>Нет</p>")}}), BookFormat::Epub,
                    "its element at line 5 has more than 8 attributes"},
        FailureCase{"FictionBookTooLarge", Fb2Of("<p>" + std::string(70'000, 'a') + "</p>"), BookFormat::Fb2,
                    "it is larger than the 65536 bytes a book may have"},
        FailureCase{"ZipBomb", ZipBuilder().AddZeros("book.fb2", 1 << 20).Bytes(), BookFormat::Fb2,
                    "\"book.fb2\" unpacks to more than the 65536 bytes a book may have"},
        FailureCase{"ZipBombThatUnderstatesItsSize", LyingZipBomb(), BookFormat::Fb2,
                    "\"book.fb2\" unpacks to more than the 65536 bytes a book may have"},
        FailureCase{"TruncatedZip", ZipBuilder().Add("book.fb2", Fb2Of("<p>Да</p>")).Bytes().substr(0, 100),
                    BookFormat::Fb2, "it is not a readable zip archive: Not a zip archive"},
        FailureCase{"TooManyEntries",
                    ZipBuilder().Add("a.fb2", "a").Add("b", "b").Add("c", "c").Add("d", "d").Add("e", "e").Add("f", "f").Bytes(),
                    BookFormat::Fb2, "its archive lists 6 entries, more than the 5 a book may have"},
        FailureCase{"TwoFictionBooksInAZip", ZipBuilder().Add("a.fb2", "a").Add("b.fb2", "b").Bytes(), BookFormat::Fb2,
                    "its archive holds 2 .fb2 files; a book in a zip archive is one"},
        FailureCase{"ZipWithoutABook", ZipBuilder().Add("readme.txt", "Да").Bytes(), BookFormat::Fb2,
                    "its archive holds 0 .fb2 files; a book in a zip archive is one"},
        FailureCase{"EpubThatIsNoZip", Fb2Of("<p>Да</p>"), BookFormat::Epub,
                    "it is not a zip archive, as an EPUB book is"},
        FailureCase{"EpubWithoutContainer", ZipBuilder().Add("mimetype", "application/epub+zip").Bytes(),
                    BookFormat::Epub, "its archive holds no META-INF/container.xml"},
        FailureCase{"EpubSpineNamesAMissingFile",
                    EpubOf({{"one.xhtml", XhtmlOf("<p>Да</p>")}, {"two.xhtml", std::nullopt}}), BookFormat::Epub,
                    "its spine names \"OEBPS/two.xhtml\", which its archive lacks"},
        FailureCase{"EpubWithoutText", EpubOf({{"one.xhtml", XhtmlOf("<p> </p><img src=\"a.png\"/>")}}),
                    BookFormat::Epub, "its spine holds no text"}),
    sermora::test::CaseName());

} // namespace
} // namespace sermora
