// The name sorting window driven as a user drives it: lists handed over as the main window hands
// them, names selected and buttons pressed with the mouse, the window closed by its close box.

#include "NameSel.h"

#include "ScriptedGui.h"
#include "app/ErrorBox.h"
#include "document/CodePage.h"
#include "document/TStringList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

using sermora::TNSForm;
using sermora::testing::RecordingErrorBox;
using sermora::TStringList;

namespace {

// A name list as the document holds it: Windows-1251 bytes.
TStringList ListOf(const QStringList& names)
{
    // Each UTF-8 name is converted to the program code page before it is added, so the list holds
    // the same bytes a document would.
    TStringList list;
    for (const QString& name : names)
        list.Add(sermora::Utf8ToProgramCodePage(name.toStdString()));
    return list;
}

// The inverse of ListOf, used to read back in UTF-8 what the window wrote into a list.
QStringList NamesOf(const TStringList& list)
{
    QStringList names;
    for (TStringList::Index i = 0; i < list.Count(); ++i)
        names << QString::fromStdString(sermora::ProgramCodePageToUtf8(list[i]));
    return names;
}

// Row texts in display order, for comparison with the expected names.
QStringList TextsOf(const QListWidget* box)
{
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts << box->item(row)->text();
    return texts;
}

// Clicks the centre of the row's visual rectangle in the viewport, so selection goes through the
// box's own mouse handling, as for a user; the row must exist and be on screen.
void ClickItem(QListWidget* box, int row)
{
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(box->item(row)).center());
}

// Starting contents of the three lists; init refills them before every test.
const QStringList kMale{"Иван", "Пётр"};
const QStringList kNoSorted{"Саша", "Женя", "Валя"};
const QStringList kFemale{"Мария", "Анна"};

} // namespace

// Each private slot is one test. QtTest calls init before each slot and cleanup after it, so every
// test gets a fresh form and fresh lists.
class NameSelTest : public QObject {
    Q_OBJECT

private:
    // Owned here so cleanup can destroy the form before checking the errors, and so a test can
    // rebuild it with a parent.
    std::unique_ptr<TNSForm> form;
    // Collects the texts of every error box the form shows; cleanup requires it to be empty.
    RecordingErrorBox errors;
    // The form keeps these pointers past SetNameLists, because "Сохранить" later writes through
    // them.
    TStringList male, noSorted, female;

    // Controls are found by object name, so the tests depend on the names the form gives its
    // children.
    QListWidget* Box(const char* name) const { return form->findChild<QListWidget*>(name); }
    QPushButton* Button(const char* name) const { return form->findChild<QPushButton*>(name); }
    void Click(const char* button) const { QTest::mouseClick(Button(button), Qt::LeftButton); }

    // What the main window does: hand over its lists, then show the window.
    void Open(TStringList* maleNames, TStringList* noSortedNames, TStringList* femaleNames)
    {
        form->SetNameLists(maleNames, noSortedNames, femaleNames);
        form->show();
        // Waits until the window is exposed, so the row rectangles that ClickItem uses are laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void OpenDocument() { Open(&male, &noSorted, &female); }

    void CompareBoxes(const QStringList& maleBox, const QStringList& noSortedBox,
                      const QStringList& femaleBox) const
    {
        // QCOMPARE in a helper returns only from the helper on failure, so the calling test goes
        // on after a mismatch.
        QCOMPARE(TextsOf(Box("LBMale")), maleBox);
        QCOMPARE(TextsOf(Box("LBNoSorted")), noSortedBox);
        QCOMPARE(TextsOf(Box("LBFemale")), femaleBox);
    }

private slots:
    void init()
    {
        // Cleared and refilled before the form is built, so nothing from the previous test carries
        // over.
        errors.texts.clear();
        male = ListOf(kMale);
        noSorted = ListOf(kNoSorted);
        female = ListOf(kFemale);
        form = std::make_unique<TNSForm>(errors);
    }

    void cleanup()
    {
        // Destroying the form first means errors shown while it shuts down are counted too.
        form.reset();
        QCOMPARE(errors.texts, QStringList());
    }

    void windowSettings()
    {
        QCOMPARE(form->windowTitle(), QString("Сортировка имён"));
        QCOMPARE(form->size(), QSize(529, 338));
        QCOMPARE(form->font().family(), QString("Tahoma"));
        QCOMPARE(form->font().pointSize(), 8);
        for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(control->font() == form->font(), qPrintable(control->objectName()));
        // No button may be default or auto-default, so Return pressed in a list box presses no
        // button.
        for (const QPushButton* button : form->findChildren<QPushButton*>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
        // Building the form must not show it; only show or exec does.
        QVERIFY(form->isHidden());
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // Each row gives the object name, the designed rectangle and the caption; for labels only
        // the top-left corner of the rectangle is checked.
        QTest::newRow("LBNoSorted") << "LBNoSorted" << QRect(194, 24, 137, 254) << "";
        QTest::newRow("LBMale") << "LBMale" << QRect(8, 24, 137, 254) << "";
        QTest::newRow("LBFemale") << "LBFemale" << QRect(380, 24, 141, 254) << "";
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(151, 104, 37, 25) << "<";
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(337, 104, 37, 25) << "<";
        QTest::newRow("BitBtn3") << "BitBtn3" << QRect(151, 135, 37, 25) << ">";
        QTest::newRow("BitBtn4") << "BitBtn4" << QRect(337, 135, 37, 25) << ">";
        QTest::newRow("Label1") << "Label1" << QRect(8, 5, 31, 13) << "Мужские";
        QTest::newRow("Label2") << "Label2" << QRect(194, 5, 31, 13) << "Не разобраны";
        QTest::newRow("Label3") << "Label3" << QRect(377, 5, 31, 13) << "Женские";
        QTest::newRow("Button1") << "Button1" << QRect(8, 281, 513, 25) << "Сохранить";
        QTest::newRow("Label4") << "Label4" << QRect(8, 315, 65, 13) << "Свой голос:";
        QTest::newRow("CBVoice") << "CBVoice" << QRect(80, 311, 441, 21) << "";
    }

    // Every control stays where it was designed, also once the window is shown and resized:
    // nothing is laid out or anchored to the right or bottom edge. A label keeps its place and is
    // as large as its caption in the font shown, so no caption is cut off.
    void controlGeometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        OpenDocument();
        // Growing the window must move nothing, which catches any layout or anchoring to the right
        // or bottom edge.
        form->resize(700, 450);
        const QWidget* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget);
        // Each control must sit directly on the form, not inside a container widget.
        QCOMPARE(widget->parentWidget(), form.get());
        QVERIFY(widget->isVisible());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), geometry.topLeft());
            // fontMetrics().size(0, text) is the caption's size in the label's own font, so the
            // label must be exactly as large as its text.
            QCOMPARE(label->size(), label->fontMetrics().size(0, text));
            return;
        }
        QCOMPARE(widget->geometry(), geometry);
        // Controls that are neither labels nor buttons have no caption, so their rows carry an
        // empty text.
        if (const auto* button = qobject_cast<const QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        else
            QVERIFY(text.isEmpty());
    }

    void controlsAreExactlyTheDesignedOnes()
    {
        QStringList names;
        // Direct children only, sorted by name, so a widget too many or too few shows up as a
        // difference in the list.
        for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            names << control->objectName();
        names.sort();
        QCOMPARE(names, QStringList({"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "Button1", "CBVoice",
                                     "LBFemale", "LBMale", "LBNoSorted", "Label1", "Label2",
                                     "Label3", "Label4"}));
    }

    void tabOrder()
    {
        OpenDocument();
        Box("LBNoSorted")->setFocus();
        // The order wraps round to LBNoSorted; CBVoice is skipped because it is disabled while no
        // name is selected.
        const QStringList order{"LBMale", "LBFemale", "BitBtn1", "BitBtn2",
                                "BitBtn3", "BitBtn4", "Button1", "LBNoSorted"};
        for (const QString& next : order) {
            // Each Tab goes to whichever widget holds focus at that moment, as a keyboard press
            // would.
            QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
            QCOMPARE(form->focusWidget()->objectName(), next);
        }
        for (const char* label : {"Label1", "Label2", "Label3", "Label4"})
            QCOMPARE(form->findChild<QLabel*>(label)->focusPolicy(), Qt::NoFocus);
        // The voice list takes its turn while a name is selected.
        ClickItem(Box("LBMale"), 0);
        // Focus is put on Button1 so the next Tab must reach the voice list, which the selection
        // has just enabled.
        Button("Button1")->setFocus();
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QCOMPARE(form->focusWidget()->objectName(), QString("CBVoice"));
    }

    void boxesShowTheHandedOverListsWithNothingSelected()
    {
        OpenDocument();
        CompareBoxes(kMale, kNoSorted, kFemale);
        for (const char* name : {"LBMale", "LBNoSorted", "LBFemale"}) {
            // Each arrow button moves one selected name, so every box allows a single selection.
            QCOMPARE(Box(name)->selectionMode(), QAbstractItemView::SingleSelection);
            QVERIFY(Box(name)->selectedItems().isEmpty());
        }
    }

    // Coming back from the task bar is no new opening: what the user moved stays.
    void restoreAfterMinimiseKeepsTheBoxes()
    {
        OpenDocument();
        ClickItem(Box("LBNoSorted"), 0);
        Click("BitBtn1");
        // Minimising and restoring shows the window again; the boxes must not be refilled from the
        // lists, which still hold the starting names.
        form->showMinimized();
        form->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        CompareBoxes({"Иван", "Пётр", "Саша"}, {"Женя", "Валя"}, kFemale);
    }

    void move_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QStringList>("maleBox");
        QTest::addColumn<QStringList>("noSortedBox");
        QTest::addColumn<QStringList>("femaleBox");

        // BitBtn1 and BitBtn4 take from LBNoSorted, BitBtn3 from LBMale and BitBtn2 from LBFemale,
        // and the moved name is appended to its target box. For example, row 1 of LBNoSorted
        // (Женя) goes after Пётр. A selectedRow of -1 means no click before the button, and the
        // boxes must stay as handed over.
        QTest::newRow("upper < moves the selected unsorted name to the male box")
            << "BitBtn1" << "LBNoSorted" << 1 << QStringList{"Иван", "Пётр", "Женя"}
            << QStringList{"Саша", "Валя"} << kFemale;
        QTest::newRow("lower > moves the selected male name to the unsorted box")
            << "BitBtn3" << "LBMale" << 0 << QStringList{"Пётр"}
            << QStringList{"Саша", "Женя", "Валя", "Иван"} << kFemale;
        QTest::newRow("right upper < moves the selected female name to the unsorted box")
            << "BitBtn2" << "LBFemale" << 1 << kMale
            << QStringList{"Саша", "Женя", "Валя", "Анна"} << QStringList{"Мария"};
        QTest::newRow("right lower > moves the selected unsorted name to the female box")
            << "BitBtn4" << "LBNoSorted" << 2 << kMale << QStringList{"Саша", "Женя"}
            << QStringList{"Мария", "Анна", "Валя"};
        QTest::newRow("upper < without a selection") << "BitBtn1" << "LBNoSorted" << -1 << kMale
                                                     << kNoSorted << kFemale;
        QTest::newRow("lower > without a selection") << "BitBtn3" << "LBMale" << -1 << kMale
                                                     << kNoSorted << kFemale;
        QTest::newRow("right upper < without a selection")
            << "BitBtn2" << "LBFemale" << -1 << kMale << kNoSorted << kFemale;
        QTest::newRow("right lower > without a selection")
            << "BitBtn4" << "LBNoSorted" << -1 << kMale << kNoSorted << kFemale;
    }

    // A second click right after the first finds nothing selected: the source box must not have
    // selected the removed item's neighbour.
    void move()
    {
        QFETCH(QString, button);
        QFETCH(QString, source);
        QFETCH(int, selectedRow);
        QFETCH(QStringList, maleBox);
        QFETCH(QStringList, noSortedBox);
        QFETCH(QStringList, femaleBox);
        OpenDocument();
        QListWidget* sourceBox = Box(qPrintable(source));
        if (selectedRow >= 0)
            ClickItem(sourceBox, selectedRow);

        // The second click must change nothing, which holds only when the first move left no
        // selection in the source box.
        for (int click = 1; click <= 2; ++click) {
            Click(qPrintable(button));
            CompareBoxes(maleBox, noSortedBox, femaleBox);
            QVERIFY(sourceBox->selectedItems().isEmpty());
        }
        // After a move the current item is cleared as well as the selection.
        if (selectedRow >= 0)
            QCOMPARE(sourceBox->currentItem(), nullptr);
        // The boxes changed, the lists did not.
        QCOMPARE(NamesOf(male), kMale);
        QCOMPARE(NamesOf(noSorted), kNoSorted);
        QCOMPARE(NamesOf(female), kFemale);
    }

    void arrowButtonsWithEmptySourceBoxesChangeNothing()
    {
        // One empty list is handed over for both LBMale and LBFemale, so the buttons that take
        // from those boxes find nothing to move.
        TStringList empty;
        Open(&empty, &noSorted, &empty);
        Click("BitBtn3");
        Click("BitBtn2");
        CompareBoxes({}, kNoSorted, {});
        // Closing between the two openings lets the second Open hand over other lists.
        QVERIFY(form->close());

        // Now LBNoSorted is empty, so BitBtn1 and BitBtn4 move nothing, although LBMale and
        // LBFemale each hold a selected name; those selections are left in place.
        Open(&male, &empty, &female);
        ClickItem(Box("LBMale"), 0);
        ClickItem(Box("LBFemale"), 0);
        Click("BitBtn1");
        Click("BitBtn4");
        CompareBoxes(kMale, {}, kFemale);
        QCOMPARE(Box("LBMale")->selectedItems().size(), 1);
        QCOMPARE(Box("LBFemale")->selectedItems().size(), 1);
    }

    void moveKeepsTheTargetSelection()
    {
        OpenDocument();
        // The user's selection in the target box is on row 1; the moved name lands at row 2 and
        // must not take that selection over.
        ClickItem(Box("LBMale"), 1);
        ClickItem(Box("LBNoSorted"), 0);
        Click("BitBtn1");
        CompareBoxes({"Иван", "Пётр", "Саша"}, {"Женя", "Валя"}, kFemale);
        QCOMPARE(Box("LBMale")->selectedItems(), QList<QListWidgetItem*>{Box("LBMale")->item(1)});
    }

    void nameMovedOutAndBackLandsAtTheEnd()
    {
        OpenDocument();
        ClickItem(Box("LBNoSorted"), 0);
        Click("BitBtn1");
        QListWidget* maleBox = Box("LBMale");
        // The last row of LBMale is Саша, just appended; moved back, it goes to the end of
        // LBNoSorted and not to its old row 0.
        ClickItem(maleBox, maleBox->count() - 1);
        Click("BitBtn3");
        CompareBoxes(kMale, {"Женя", "Валя", "Саша"}, kFemale);
    }

    void equalNamesMoveTheSelectedOne()
    {
        noSorted = ListOf({"Саша", "Женя", "Саша"});
        male = ListOf({"Саша"});
        OpenDocument();
        // Row 2 is the second Саша, so the first one must stay at row 0; the move goes by row, not
        // by text.
        ClickItem(Box("LBNoSorted"), 2);
        Click("BitBtn1");
        CompareBoxes({"Саша", "Саша"}, {"Саша", "Женя"}, kFemale);
    }

    // Windows-1251 bytes come back as they were handed over, the one byte the code page leaves
    // undefined (0x98) included, though it shows as a replacement character.
    void saveWritesNamesBackByteForByte()
    {
        // One name of three bytes; only the middle byte shows as U+FFFD in the box.
        const std::string undefinedByte = "\xC0\x98\xC1";
        female.Clear();
        female.Add(undefinedByte);
        OpenDocument();
        QCOMPARE(Box("LBFemale")->item(0)->text(), QString("А\uFFFDБ"));
        // Иван goes to LBNoSorted as row 3 and then back to the end of LBMale, so after saving
        // male holds Пётр followed by Иван.
        ClickItem(Box("LBMale"), 0);
        Click("BitBtn3");
        ClickItem(Box("LBNoSorted"), 3);
        Click("BitBtn1");
        Click("Button1");
        QCOMPARE(female.Count(), 1);
        QCOMPARE(female.Get(0), undefinedByte);
        QCOMPARE(male.Count(), 2);
        // Row 1 is the name that went out and back, compared as raw bytes, so the round trip
        // through the box must leave them unchanged.
        QCOMPARE(male.Get(1), std::string("\xC8\xE2\xE0\xED"));
    }

    void closeWithoutSavingAndReopenShowsTheListsAsBefore()
    {
        OpenDocument();
        ClickItem(Box("LBNoSorted"), 0);
        Click("BitBtn4");
        ClickItem(Box("LBMale"), 1);
        Click("BitBtn3");
        // Closing without "Сохранить" discards the moves; the next opening refills the boxes from
        // the lists, which were never written.
        QVERIFY(form->close());
        QVERIFY(form->isHidden());
        OpenDocument();
        CompareBoxes(kMale, kNoSorted, kFemale);
    }

    // All three boxes are written, so a name moved out of or into the unsorted box is neither
    // doubled nor lost.
    void saveThenReopen()
    {
        OpenDocument();
        ClickItem(Box("LBNoSorted"), 0);
        Click("BitBtn1");
        ClickItem(Box("LBFemale"), 0);
        Click("BitBtn2");
        Click("Button1");
        // Saving writes the lists but leaves the window open.
        QVERIFY(form->isVisible());
        QCOMPARE(NamesOf(male), QStringList({"Иван", "Пётр", "Саша"}));
        QCOMPARE(NamesOf(noSorted), QStringList({"Женя", "Валя", "Мария"}));
        QCOMPARE(NamesOf(female), QStringList({"Анна"}));

        QVERIFY(form->close());
        OpenDocument();
        // After reopening, the boxes are refilled from the saved lists and match what was shown
        // before closing.
        CompareBoxes({"Иван", "Пётр", "Саша"}, {"Женя", "Валя", "Мария"}, {"Анна"});
    }

    // The voice list gives the name selected last a voice of its own, which moves with the name
    // and is written by "Сохранить"; its first entry takes the voice away again.
    void voiceOfItsOwnFollowsTheNameAndIsSaved()
    {
        // Анна starts with the voice Irina. Two voice names are given, so the list holds three
        // entries: 2 plus the first entry, which means no voice of her own.
        std::vector<sermora::CharacterVoice> voices{{sermora::Utf8ToProgramCodePage("Анна"), "Irina"}};
        form->SetVoiceNames({"Anna", "Irina"});
        form->SetNameLists(&male, &noSorted, &female, &voices);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* list = form->findChild<QComboBox*>("CBVoice");
        // Disabled while no name is selected.
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->count(), 3);

        ClickItem(Box("LBFemale"), 1);
        QVERIFY(list->isEnabled());
        // Row 1 of LBFemale is Анна, so her stored voice is shown.
        QCOMPARE(list->currentText(), QString("Irina"));
        ClickItem(Box("LBMale"), 0);
        // Иван has no voice of his own, so the first entry is shown.
        QCOMPARE(list->currentIndex(), 0);
        list->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's
        // choice would send it.
        emit list->activated(1);
        // Иван moves to LBNoSorted together with his new voice; nothing is then selected, so the
        // list is disabled.
        Click("BitBtn3");
        QVERIFY(!list->isEnabled());
        // Анна is selected again, and choosing entry 0 takes her voice away.
        ClickItem(Box("LBFemale"), 1);
        list->setCurrentIndex(0);
        emit list->activated(0);
        Click("Button1");

        // After saving only Иван keeps a voice, Anna, and Анна's entry is gone from the vector.
        QCOMPARE(voices.size(), 1u);
        QCOMPARE(sermora::ProgramCodePageToUtf8(voices[0].name), std::string("Иван"));
        QCOMPARE(voices[0].voice, std::string("Anna"));
        QCOMPARE(NamesOf(noSorted), QStringList({"Саша", "Женя", "Валя", "Иван"}));
        QVERIFY(form->close());
        // The window is opened again the way the main window does it, with the saved voices.
        form->SetNameLists(&male, &noSorted, &female, &voices);
        form->show();
        // Row 3 of LBNoSorted is Иван, so his saved voice must be shown again.
        ClickItem(Box("LBNoSorted"), 3);
        QCOMPARE(list->currentText(), QString("Anna"));
    }

    void saveWithAnEmptyBoxEmptiesItsList_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        // Each row names the box to empty and the button that moves names out of it.
        QTest::newRow("male") << "LBMale" << "BitBtn3";
        QTest::newRow("female") << "LBFemale" << "BitBtn2";
    }

    void saveWithAnEmptyBoxEmptiesItsList()
    {
        QFETCH(QString, box);
        QFETCH(QString, button);
        OpenDocument();
        QListWidget* emptied = Box(qPrintable(box));
        // Each move leaves nothing selected, so every pass clicks row 0 again until the box is
        // empty.
        while (emptied->count() > 0) {
            ClickItem(emptied, 0);
            Click(qPrintable(button));
        }
        Click("Button1");
        // Saving an empty box must clear its list rather than keep the old names; the other list
        // keeps its names.
        const TStringList& emptiedList = box == "LBMale" ? male : female;
        const TStringList& otherList = box == "LBMale" ? female : male;
        QCOMPARE(emptiedList.Count(), 0);
        QCOMPARE(NamesOf(otherList), box == "LBMale" ? kFemale : kMale);
    }

    void withoutDocumentNothingFailsAndNothingIsWritten()
    {
        // Null pointers for every list on a fresh form: the boxes stay empty, and every button,
        // "Сохранить" included, does nothing and shows no error.
        Open(nullptr, nullptr, nullptr);
        CompareBoxes({}, {}, {});
        for (const char* button : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "Button1"})
            Click(button);
        CompareBoxes({}, {}, {});
    }

    // A null list leaves its box as the last opening filled it, and "Сохранить" then writes to
    // none of the lists of that earlier opening.
    void nullListsLeaveTheBoxesAndWriteNothing()
    {
        OpenDocument();
        QVERIFY(form->close());
        Open(nullptr, nullptr, nullptr);
        // The boxes still show the names of the first opening.
        CompareBoxes(kMale, kNoSorted, kFemale);
        ClickItem(Box("LBMale"), 0);
        Click("BitBtn3");
        Click("Button1");
        // The earlier lists keep their names, although "Сохранить" was pressed after a move.
        QCOMPARE(NamesOf(male), kMale);
        QCOMPARE(NamesOf(female), kFemale);
    }

    void newDocumentShowsItsNewEmptyLists()
    {
        OpenDocument();
        QVERIFY(form->close());
        TStringList newMale, newNoSorted, newFemale;
        Open(&newMale, &newNoSorted, &newFemale);
        // The new empty lists give empty boxes, and saving goes to them, leaving the old
        // document's lists alone.
        CompareBoxes({}, {}, {});
        Click("Button1");
        QCOMPARE(NamesOf(male), kMale);
        QCOMPARE(NamesOf(female), kFemale);
    }

    // The way the main window opens it: modal, returning when the user closes it, and hidden, not
    // destroyed, afterwards, ready for the next opening.
    void opensModallyAndIsHiddenWhenClosed()
    {
        QWidget mainWindow;
        // A main window placed so that its centre can be checked against the form's frame.
        mainWindow.setGeometry(467, 337, 464, 327);
        mainWindow.show();
        // Replaces the form built by init with one whose parent is the main window.
        form = std::make_unique<TNSForm>(errors, &mainWindow);
        // Guards run before the locals declared ahead of them are destroyed. So the form is
        // deleted before mainWindow, whose destructor would otherwise delete it as a child as
        // well.
        const auto formGoesFirst = qScopeGuard([this] { form.reset(); });
        // Becomes null if the form is deleted, which shows whether closing destroyed it.
        QPointer<TNSForm> watched = form.get();

        for (int opening = 1; opening <= 2; ++opening) {
            bool answered = false;
            // The timer fires inside exec's event loop, once the modal window is running. The
            // guard closes the window even when a check fails and returns early, so exec always
            // returns.
            QTimer::singleShot(0, form.get(), [&] {
                const auto closeBox = qScopeGuard([&] { form->close(); });
                QCOMPARE(QApplication::activeModalWidget(), form.get());
                CompareBoxes(kMale, kNoSorted, kFemale);
                // The window system places the window: it is not centred over the main window.
                QVERIFY(!form->frameGeometry().contains(mainWindow.frameGeometry().center()));
                ClickItem(Box("LBNoSorted"), 0);
                Click("BitBtn1");
                answered = true;
            });
            // The move of the previous opening was never saved, so handing the lists over again
            // must show the starting names.
            form->SetNameLists(&male, &noSorted, &female);
            form->exec();
            QVERIFY(answered);
            // Runs any pending deferred deletions now, so a deleteLater on close would already
            // have destroyed the form before the checks below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(watched);
            QVERIFY(form->isHidden());
        }
    }

    void keysDoNotCloseOrPressAnUnfocusedButton()
    {
        OpenDocument();
        QListWidget* noSortedBox = Box("LBNoSorted");
        ClickItem(noSortedBox, 0);
        // Escape must not close the window, and Return in a box must not press any button.
        QTest::keyClick(noSortedBox, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        QTest::keyClick(noSortedBox, Qt::Key_Return);
        CompareBoxes(kMale, kNoSorted, kFemale);

        Button("BitBtn4")->setFocus();
        QTest::keyClick(Button("BitBtn4"), Qt::Key_Return);
        // Return on the focused BitBtn4 presses it, moving Саша, still selected in LBNoSorted, to
        // the end of LBFemale.
        CompareBoxes(kMale, {"Женя", "Валя"}, {"Мария", "Анна", "Саша"});
    }

    // What a person sees, with names in all three boxes; SERMORA_GRAB_DIR asks for the picture.
    void grabWithNamesInAllBoxes()
    {
        OpenDocument();
        ClickItem(Box("LBNoSorted"), 1);
        // grab renders the window into a pixmap, whose size is the window size times the device
        // pixel ratio.
        const QImage image = form->grab().toImage();
        QCOMPARE(image.size(), QSize(529, 338) * form->devicePixelRatio());
        // The picture is written only when the variable is set, under one file name per platform.
        if (const QString dir = qEnvironmentVariable("SERMORA_GRAB_DIR"); !dir.isEmpty())
            QVERIFY(image.save(QDir(dir).filePath(QString("name-sorting-window-%1.png")
                                                      .arg(QApplication::platformName()))));
    }
};

// Builds the QApplication and runs every private slot of NameSelTest; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(NameSelTest)
#include "name_sel_test.moc"
