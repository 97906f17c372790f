// The count of a start tag's attributes in a document's raw bytes: where a tag has too many, the
// line it stands on, and markup that only looks like tags, whole or in chunks of any size.

#include "books/AttributeBound.h"
#include "books/BookErrors.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace sermora {
namespace {

using Syntax = AttributeBound::Syntax;

constexpr std::size_t kLimit = 3;

struct BoundCase {
    const char* name;
    Syntax syntax;
    std::string document;
    std::optional<std::size_t> failingLine; // nothing: the document stays within the limit
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

// The message for a tag at `line`, or nothing when `document` passes, fed `chunkSize` bytes at a
// time.
std::optional<std::string> Scanned(const BoundCase& c, std::size_t chunkSize)
{
    AttributeBound bound(c.syntax, kLimit);
    try {
        for (std::size_t at = 0; at < c.document.size(); at += chunkSize)
            bound.Scan(std::string_view(c.document).substr(at, chunkSize));
    } catch (const EBookContentError& failure) {
        return failure.what();
    }
    return std::nullopt;
}

class Bound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(Bound, StopsATagOfMoreAttributesThanTheLimitWhereverTheChunksEnd)
{
    const BoundCase& c = GetParam();
    const std::optional<std::string> expected =
        c.failingLine ? std::optional("its element at line " + std::to_string(*c.failingLine)
                                      + " has more than 3 attributes")
                      : std::nullopt;
    for (const std::size_t chunkSize : {c.document.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{7}})
        EXPECT_EQ(Scanned(c, chunkSize), expected) << "in chunks of " << chunkSize;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bound,
    ::testing::Values(
        BoundCase{"XmlAtTheLimit", Syntax::Xml, "<p a='1' b=\"2\" c='3'>x</p><q d='4'/>", std::nullopt},
        BoundCase{"XmlOverTheLimit", Syntax::Xml, "<?xml version=\"1.0\"?>\n<r>\n<p a='1' b='2'\n c='3' d='4'>", 3},
        BoundCase{"XmlBlanksAroundTheEqualsSign", Syntax::Xml, "<p a = '1' b\t=\n'2' c= '3' d ='4'/>", 1},
        // libxml2's XML parser stops at an attribute without a value: only values count.
        BoundCase{"XmlNamesWithoutValuesDoNotCount", Syntax::Xml, "<p a b c d e f>", std::nullopt},
        BoundCase{"XmlQuotedValuesHoldMarkup", Syntax::Xml, "<p a='x=1 y=2 z=3 > <q' b=\"'=\">x</p>", std::nullopt},
        BoundCase{"XmlNamespacedElementsAndNonAsciiNames", Syntax::Xml, "<fb:p xmlns:fb='u' a='1' b='2'/><абв a='1' b='2' c='3' d='4'/>", 1},
        BoundCase{"CommentsCDataAndDeclarationsHoldNoTags", Syntax::Xml,
                  "<!-- <p a='1' b='2' c='3' d='4'> -- -->\n<![CDATA[<p a='1' b='2' c='3' d='4'>]] ]]>\n"
                  "<!DOCTYPE x [ <!ELEMENT p ANY> ]>\n<?pi a='1' b='2' c='3' d='4'?><p a='1'/>",
                  std::nullopt},
        BoundCase{"TagAfterAComment", Syntax::Xml, "<!---->\n<p a='1' b='2' c='3' d='4'/>", 2},
        BoundCase{"LessThanSignsInText", Syntax::Html, "<p>1 < 2 and a<b c d e f g</p>", 1},
        BoundCase{"TextWithoutTags", Syntax::Xml, "a = b = c = d = e", std::nullopt},
        BoundCase{"EndTagsHaveNoAttributes", Syntax::Xml, "</p a='1' b='2' c='3' d='4'>", std::nullopt},
        BoundCase{"HtmlNamesWithoutValues", Syntax::Html, "<input a b c>\n<input a b c d>", 2},
        BoundCase{"HtmlUnquotedValues", Syntax::Html, "<p a=1 b=x=y c=/z/>t</p><p a=1 b=2 c=3 d=4>", 1},
        BoundCase{"HtmlScriptAndStyleHoldNoTags", Syntax::Html,
                  "<script>if (a<b c d e f) x = '<p a b c d>';</SCRIPT>\n<style>p<q r s t u{}</style><p a b c>",
                  std::nullopt},
        BoundCase{"HtmlSelfClosingScriptHoldsNothing", Syntax::Html, "<script src='x'/>\n<p a b c d>", 2},
        BoundCase{"Utf16LittleEndian", Syntax::Xml,
                  std::string("<\0p\0 \0a\0=\0'\0""1\0'\0 \0b\0=\0'\0""2\0'\0 \0c\0=\0'\0""3\0'\0 \0d\0=\0'\0""4\0'\0>\0", 50),
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sermora
