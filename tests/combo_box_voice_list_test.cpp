// The window's voice lists as the catalogue fills them: each entry's tooltip tells the voice's
// gender and language and whether it renders to sound, and typing a few letters of a name finds
// its entries.

#include "app/ComboBoxVoiceList.h"
#include "voices/SpeechError.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <memory>
#include <string>

namespace sermora::test {

using Attributes = std::map<std::string, std::string>;

// A voice with the given attributes only.
class Token : public ISpeechObjectToken {
public:
    // Holds only the given attributes; GetAttribute throws ESpeechError for any other name, so the
    // list meets absent attributes as a real voice's error.
    explicit Token(Attributes attributes) : attributes_(std::move(attributes)) {}

    std::string GetAttribute(const std::string& name) const override
    {
        const auto found = attributes_.find(name);
        if (found == attributes_.end())
            throw ESpeechError("Voice attribute not found: " + name);
        return found->second;
    }

private:
    Attributes attributes_;
};

// Each call adds one voice through a fresh ComboBoxVoiceList; by default every voice renders to
// sound, and a voice without "Name" is added under an empty name.
void Add(QComboBox& comboBox, Attributes attributes, RendersToSound renders = [](const std::string&) { return true; })
{
    const std::string name = attributes.count("Name") != 0 ? attributes.at("Name") : "";
    ComboBoxVoiceList(comboBox, std::move(renders)).AddItem(name, std::make_shared<Token>(std::move(attributes)));
}

class ComboBoxVoiceListTest : public QObject {
    Q_OBJECT

private slots:
    void tooltipTellsGenderLanguageAndSound_data();
    void tooltipTellsGenderLanguageAndSound();
    void typingFindsEntriesHoldingTheLetters_data();
    void typingFindsEntriesHoldingTheLetters();
    void choosingAFoundEntrySelectsIt();
    void modulesOfTheVoices();
};

void ComboBoxVoiceListTest::tooltipTellsGenderLanguageAndSound_data()
{
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("renders");
    QTest::addColumn<QString>("tooltip");
    const QString sound = QStringLiteral("Озвучивается в файл");
    const QString noSound = QStringLiteral("Не озвучивается в файл: только espeak-ng");
    // Gender word and language on the first line, the sound note on the next; with neither gender
    // nor language only the note is left.
    QTest::newRow("female") << "Female" << "ru" << true << "женский, ru\n" + sound;
    QTest::newRow("male, another engine") << "Male" << "en-US" << false << "мужской, en-US\n" + noSound;
    QTest::newRow("gender unknown") << "" << "ru-LV" << true << "ru-LV\n" + sound;
    QTest::newRow("nothing known") << "" << "" << false << noSound;
}

void ComboBoxVoiceListTest::tooltipTellsGenderLanguageAndSound()
{
    QFETCH(QString, gender);
    QFETCH(QString, language);
    QFETCH(bool, renders);
    QFETCH(QString, tooltip);
    Attributes attributes{{"Name", "Voice"}};
    if (!gender.isEmpty())
        attributes["Gender"] = gender.toStdString();
    if (!language.isEmpty())
        attributes["Language"] = language.toStdString();
    QComboBox comboBox;

    // The engine is asked by the voice's name.
    Add(comboBox, attributes, [&](const std::string& name) { return renders && name == "Voice"; });

    QCOMPARE(comboBox.itemData(0, Qt::ToolTipRole).toString(), tooltip);
    QCOMPARE(comboBox.itemText(0), QStringLiteral("Voice"));
}

// The names as espeak-ng's module gives them.
void Fill(QComboBox& comboBox)
{
    comboBox.setEditable(true);
    // NoInsert keeps typed text from becoming a new entry, so the list holds just the four voices.
    comboBox.setInsertPolicy(QComboBox::NoInsert);
    for (const char* name : {"Russian", "Russian+Alicia", "Russian (Latvia)", "English"})
        Add(comboBox, {{"Name", name}});
    comboBox.setCurrentIndex(0);
}

void ComboBoxVoiceListTest::typingFindsEntriesHoldingTheLetters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Letters match anywhere in a name, in any case, and matches come in list order; "English"
    // matches none of these.
    QTest::newRow("inside a name") << "alic" << QStringList{"Russian+Alicia"};
    QTest::newRow("any case") << "RUSS" << QStringList{"Russian", "Russian+Alicia", "Russian (Latvia)"};
    QTest::newRow("a region") << "latv" << QStringList{"Russian (Latvia)"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

void ComboBoxVoiceListTest::typingFindsEntriesHoldingTheLetters()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QComboBox comboBox;
    Fill(comboBox);
    // setCurrentIndex(0) put "Russian" in the edit, and typed letters would be added to it.
    comboBox.lineEdit()->clear();

    QTest::keyClicks(comboBox.lineEdit(), typed);

    QCompleter* completer = comboBox.completer();
    QStringList offered;
    // setCurrentRow returns false past the last completion, ending the loop; this reads the
    // filtered rows without a popup.
    for (int i = 0; completer->setCurrentRow(i); ++i)
        offered << completer->currentCompletion();
    QCOMPARE(offered, found);
}

void ComboBoxVoiceListTest::choosingAFoundEntrySelectsIt()
{
    QComboBox comboBox;
    Fill(comboBox);
    comboBox.show();
    // The completer's popup only appears for a shown window, so the test waits for it before
    // typing.
    QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
    comboBox.lineEdit()->clear();

    QTest::keyClicks(comboBox.lineEdit(), "alic");
    QAbstractItemView* popup = comboBox.completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    // Down moves to the only completion and Return takes it; QTRY_VERIFY above waited because the
    // popup opens after the key events are processed.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);

    // Index 1 is "Russian+Alicia" in Fill's order.
    QCOMPARE(comboBox.currentIndex(), 1);
    QCOMPARE(SelectedVoiceName(comboBox), std::string("Russian+Alicia"));
}

void ComboBoxVoiceListTest::modulesOfTheVoices()
{
    QComboBox comboBox;
    Add(comboBox, {{"Name", "Russian"}, {"Module", "espeak-ng"}});
    Add(comboBox, {{"Name", "Anna"}, {"Module", "rhvoice"}});
    Add(comboBox, {{"Name", "Unknown"}});

    // The voice without a "Module" attribute is left out of the map rather than failing the call.
    QCOMPARE(VoiceModulesOf(comboBox), (VoiceModules{{"Russian", "espeak-ng"}, {"Anna", "rhvoice"}}));
}

} // namespace sermora::test

QTEST_MAIN(sermora::test::ComboBoxVoiceListTest)
#include "combo_box_voice_list_test.moc"
