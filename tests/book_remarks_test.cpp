/*
 * Checks FindRemark on the words that follow a remark dash. Each row's UTF-8 words are converted
 * to the program code page, and the remark is sought from offset zero. The verb and subject spans
 * are converted back and compared with the whole words expected; where no subject is expected, the
 * subject offset must be npos.
 */
#include "DialogueText.h"

#include "dialogue/BookRemarks.h"
#include "document/CodePage.h"

#include <gtest/gtest.h>

namespace sermora {
namespace {

using test::CaseName;

// One row: the words, whether they open a new sentence, and the verb and subject expected. A name
// with its patronymic, such as "Павел Петрович", is expected as one span.
struct RemarkCase {
    const char* name;
    std::string words; // what follows the remark dash
    bool newSentence;
    std::string verb;
    std::string subject; // empty: none
};

// Lets a failing row print as its name.
void PrintTo(const RemarkCase& c, std::ostream* os) { *os << c.name; }

class FindRemarkTest : public testing::TestWithParam<RemarkCase> {};

// A remark tells where its verb and the verb's subject stand, whole names included, for whatever
// is to be made of the speaker.
TEST_P(FindRemarkTest, TellsWhereTheVerbAndTheSubjectStand)
{
    // The remark's offsets index this converted string, so every span is cut from it and not from
    // the UTF-8 words.
    const std::string line = Utf8ToProgramCodePage(GetParam().words);
    const std::optional<Remark> remark = FindRemark(line, 0, GetParam().newSentence);
    ASSERT_TRUE(remark);
    EXPECT_EQ(ProgramCodePageToUtf8(line.substr(remark->verb, remark->verbSize)), GetParam().verb);
    // The empty string stands for no subject here, as in NoSubject, where "Засмеялся и ушёл." has
    // none.
    if (GetParam().subject.empty())
        EXPECT_EQ(remark->subject, std::string_view::npos);
    else
        EXPECT_EQ(ProgramCodePageToUtf8(line.substr(remark->subject, remark->subjectSize)), GetParam().subject);
}

INSTANTIATE_TEST_SUITE_P(
    Remarks, FindRemarkTest,
    testing::Values(RemarkCase{"VerbThenPronoun", "сказал он.", false, "сказал", "он"},
                    RemarkCase{"AdverbVerbName", "отчетливо проговорил Аркадий.", false, "проговорил", "Аркадий"},
                    RemarkCase{"NameAndPatronymicAfterAPhrase", "воскликнул с внезапным порывом Павел Петрович, — я",
                               false, "воскликнул", "Павел Петрович"},
                    RemarkCase{"NameAndPatronymicBeforeTheVerb", "Мария Петровна вздохнула.", true, "вздохнула",
                               "Мария Петровна"},
                    RemarkCase{"RoleNounAfterAGerund", "улыбаясь, сказала старуха.", false, "сказала", "старуха"},
                    RemarkCase{"PronounBeforeTheVerb", "и он ушёл.", false, "ушёл", "он"},
                    RemarkCase{"PresentTense", "бормочет Пелагея Ивановна.", false, "бормочет", "Пелагея Ивановна"},
                    RemarkCase{"NoSubject", "Засмеялся и ушёл.", true, "Засмеялся", ""}),
    CaseName<RemarkCase>);

} // namespace
} // namespace sermora
