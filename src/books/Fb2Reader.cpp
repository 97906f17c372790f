#include "books/Fb2Reader.h"

#include "books/Base64.h"
#include "books/BookErrors.h"
#include "books/BookInfo.h"
#include "books/BookParagraphs.h"
#include "books/CoverImage.h"
#include "books/MarkupStream.h"
#include "books/ZipArchive.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <unordered_map>

namespace sermora {

namespace {

using Flow = ElementFlow;

ElementRole FixedRole(std::string_view name)
{
    static const std::unordered_map<std::string_view, ElementRole> roles = {
        {"description", {Flow::Skipped, {}}},
        {"binary", {Flow::Skipped, {}}},
        {"stylesheet", {Flow::Skipped, {}}},
        {"image", {Flow::Skipped, {}}},
        {"title", {Flow::Block, LineKind::Heading}},
        {"subtitle", {Flow::Block, LineKind::Heading}},
        {"epigraph", {Flow::Block, LineKind::Epigraph}},
        {"poem", {Flow::Block, LineKind::Verse}},
        {"v", {Flow::Block, LineKind::Verse}},
        {"empty-line", {Flow::EmptyLine, {}}},
    };
    static constexpr std::string_view blocks[] = {"FictionBook", "section", "p", "stanza", "cite", "text-author",
                                                  "date", "annotation", "table", "tr", "td", "th"};
    if (const auto found = roles.find(name); found != roles.end())
        return found->second;
    if (std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks))
        return {Flow::Block, {}};
    return {};
}

// The rules of one FictionBook document: only its first body is read.
class Fb2Rules {
public:
    ElementRole operator()(std::string_view name, const MarkupAttributes& attributes)
    {
        if (!rootSeen_ && name != "FictionBook")
            throw EBookError("its root element is <" + std::string(name) + ">, not <FictionBook>");
        rootSeen_ = true;
        if (name == "body")
            return {bodies_++ == 0 ? Flow::Block : Flow::Skipped, {}};
        if (name == "a" && attributes.Value("type") == "note")
            return {Flow::Skipped, {}};
        return FixedRole(name);
    }

private:
    bool rootSeen_ = false;
    int bodies_ = 0;
};

// The book's title, authors and year, from the <title-info> of its <description>, which the
// lines leave out (the year of its <publish-info> where the title-info has none), and its cover,
// the <binary> its <coverpage> names. An author is named by first, middle and last name, or else
// by nickname.
class Fb2TitleInfo {
public:
    void StartElement(std::string_view name, const MarkupAttributes& attributes)
    {
        open_.emplace_back(name);
        if (Within("author") && open_.size() == 4)
            parts_ = {};
        if (Within("date") && open_.size() == 4)
            date_.Append(attributes.Value("value"));
        if (Within("coverpage") && open_.size() == 5 && name == "image" && coverId_.empty())
            coverId_ = std::string(attributes.Value("href")).erase(0, attributes.Value("href").starts_with('#') ? 1 : 0);
        inCover_ = open_.size() == 2 && name == "binary" && !coverId_.empty() && attributes.Value("id") == coverId_
                   && cover_.empty();
    }

    void EndElement()
    {
        if (Within("author") && open_.size() == 4)
            AddAuthor();
        if (inCover_)
            TakeCover();
        if (!open_.empty())
            open_.pop_back();
    }

    void Text(std::string_view utf8)
    {
        if (open_.size() == 4 && Within("book-title"))
            title_.Append(utf8);
        else if (open_.size() == 4 && Within("date"))
            date_.Append(utf8);
        else if (open_.size() == 4 && open_[1] == "description" && open_[2] == "publish-info" && open_[3] == "year")
            published_.Append(utf8);
        else if (open_.size() == 5 && open_[3] == "author")
            for (std::size_t i = 0; i < std::size(kNameParts); ++i)
                if (open_[4] == kNameParts[i])
                    parts_[i].Append(utf8);
        if (inCover_ && coverText_.size() < kCoverBytes / 3 * 4 + 4096)
            coverText_.append(utf8);
    }

    BookInfo Info() const
    {
        std::string year = YearIn(date_.Text());
        return {title_.Text(), authors_.Text(), year.empty() ? YearIn(published_.Text()) : year, cover_};
    }

private:
    static constexpr std::string_view kNameParts[] = {"first-name", "middle-name", "last-name", "nickname"};

    // Whether the innermost element is `name` somewhere inside <description><title-info>.
    bool Within(std::string_view name) const
    {
        return open_.size() >= 4 && open_[1] == "description" && open_[2] == "title-info" && open_[3] == name;
    }

    void AddAuthor()
    {
        InfoText name;
        for (std::size_t i = 0; i < 3; ++i) {
            name.Append(parts_[i].Text());
            name.AppendBlank();
        }
        authors_.AppendListItem((name.Empty() ? parts_[3] : name).Text());
    }

    // The picture is taken when it is a JPEG or PNG image within kCoverBytes, and left out otherwise.
    void TakeCover()
    {
        inCover_ = false;
        std::optional<std::string> bytes = DecodeBase64(coverText_);
        coverText_.clear();
        if (bytes && bytes->size() <= kCoverBytes && ImageTypeOf(*bytes) != ImageType::None)
            cover_ = std::move(*bytes);
    }

    std::vector<std::string> open_;
    InfoText title_;
    InfoText authors_;
    InfoText date_;
    InfoText published_;
    std::array<InfoText, std::size(kNameParts)> parts_;
    std::string coverId_;
    bool inCover_ = false;
    std::string coverText_;
    std::string cover_;
};

// Reads a FictionBook document's lines and its title-info in one pass, and where its main body
// stands in the document's bytes.
class Fb2DocumentReader final : public MarkupHandler {
public:
    explicit Fb2DocumentReader(BookLines& lines) : paragraphs_(lines, Fb2Rules()) {}

    void StartElement(std::string_view name, const MarkupAttributes& attributes) override
    {
        if (name == "body" && !bodyStart_)
            bodyStart_ = BytesRead();
        paragraphs_.StartElement(name, attributes);
        titleInfo_.StartElement(name, attributes);
    }
    void EndElement(std::string_view name) override
    {
        // Bodies are never nested: the first to end is the main one.
        if (name == "body")
            bodyEnded_ = true;
        paragraphs_.EndElement(name);
        titleInfo_.EndElement();
    }
    void Text(std::string_view utf8) override
    {
        paragraphs_.Text(utf8);
        titleInfo_.Text(utf8);
    }

    void Finish() { paragraphs_.Finish(); }
    BookInfo Info() const { return titleInfo_.Info(); }
    // Where the main body begins, once it has; whether it ended.
    std::optional<std::size_t> BodyStart() const { return bodyStart_; }
    bool BodyEnded() const { return bodyEnded_; }

private:
    ParagraphReader paragraphs_;
    Fb2TitleInfo titleInfo_;
    std::optional<std::size_t> bodyStart_;
    bool bodyEnded_ = false;
};

// Where the main body that the reading stopped in at `stop` ends in the document's bytes: at its
// end tag, or at the end of a document cut short.
std::size_t BodyEnd(std::string_view bytes, std::size_t stop)
{
    for (std::size_t at = stop; (at = bytes.find("body>", at)) != std::string_view::npos; at += 5) {
        // "</body>", or "</fb:body>" with a prefix.
        const std::size_t open = bytes.rfind('<', at);
        if (open != std::string_view::npos && open >= stop && bytes.substr(open, 2) == "</")
            return at + 5;
    }
    return bytes.size();
}

// "2%", "less than 1%" or "none" of `total`.
std::string ShareText(std::size_t part, std::size_t total)
{
    if (part == 0)
        return "none";
    const std::size_t percent = total == 0 ? 100 : part * 100 / total;
    return percent == 0 ? "less than 1%" : std::to_string(percent) + "%";
}

// Tells of a reading that stopped inside the main body how much of its text was read, among the
// warnings; less than half is no book to make speakable, and raises EBookError.
void TellBodyRead(std::string_view bytes, const Fb2DocumentReader& reader, const MarkupStop& stop,
                  std::vector<std::string>& warnings)
{
    const std::size_t start = std::min(reader.BodyStart().value_or(stop.offset), stop.offset);
    const std::size_t read = stop.offset - start;
    const std::size_t total = BodyEnd(bytes, stop.offset) - start;
    const std::string told = "read " + ShareText(read, total) + " of the book's text: " + StopCauseText(stop) + " ends it";
    if (read * 2 < total)
        throw EBookError(told);
    warnings.push_back(told);
}

// The one .fb2 file of an archive; files a Mac adds beside the others are not the book.
std::string Fb2EntryOf(const ZipArchive& archive)
{
    std::vector<std::string> found;
    for (std::string& name : archive.FileNames()) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.ends_with(".fb2") && !name.starts_with("__MACOSX/"))
            found.push_back(std::move(name));
    }
    if (found.size() != 1)
        throw EBookError("its archive holds " + std::to_string(found.size())
                                + " .fb2 files; a book in a zip archive is one");
    return found.front();
}

BookText ReadFb2Document(std::string_view bytes, const BookLimits& limits, const std::string& where)
{
    if (bytes.size() > limits.maxBytes)
        throw EBookError("it is larger than the " + SizeText(limits.maxBytes) + " a book may have");
    BookLines lines(bytes.size());
    Fb2DocumentReader reader(lines);
    MarkupReport report = StreamXml(bytes, reader, limits);
    reader.Finish();
    // A reading cut short tells the same of any part of the book; one that stopped elsewhere in
    // the main body says how much of its text was read.
    std::optional<MarkupStop> stop;
    if (report.stop && report.stop->cause != MarkupStop::Cause::EndOfFile && !reader.BodyEnded())
        stop = std::exchange(report.stop, std::nullopt);
    std::vector<std::string> warnings = ProblemWarnings(report, where);
    if (stop)
        TellBodyRead(bytes, reader, *stop, warnings);
    if (lines.Count() == 0) {
        if (report.stop)
            throw EBookError("no text could be read: " + StopText(*report.stop));
        throw EBookError(report.problems.empty() ? "it holds no text"
                                                        : "no text could be read: " + report.problems.front());
    }
    BookText book{lines.TakeText(), std::move(warnings), "FictionBook 2", reader.Info()};
    if (report.realEncoding)
        book.source += " in " + std::string(DisplayName(*report.realEncoding)) + " (declared: "
                       + (report.declaredEncoding.empty() ? std::string("none") : report.declaredEncoding) + ")";
    else if (!report.declaredEncoding.empty())
        book.source += " in " + report.declaredEncoding;
    return book;
}

} // namespace

BookText ReadFb2(std::string_view bytes, const BookLimits& limits)
{
    if (!IsZipArchive(bytes))
        return ReadFb2Document(bytes, limits, "");
    ZipArchive archive(bytes, limits);
    const std::string entry = Fb2EntryOf(archive);
    const std::string document = archive.Read(entry);
    BookText book = ReadFb2Document(document, limits, entry);
    book.source += " in a zip archive";
    return book;
}

} // namespace sermora
