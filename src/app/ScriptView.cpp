#include "app/ScriptView.h"

#include "ui_ScriptView.h"

#include "app/ScriptTextEdit.h"
#include "app/TextFind.h"
#include "app/WindowSettings.h"
#include "document/CodePage.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTextBlock>

namespace sermora {

namespace {

const QString kGeometryKey = QStringLiteral("ScriptView/geometry");

} // namespace

ScriptView::ScriptView(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::ScriptView>())
{
    ui->setupUi(this);
    ui->Splitter->setStretchFactor(1, 1);
    ui->Splitter->setSizes({200, 700});
    find_ = new TextFind(*ui->ScriptText);
    AddVoiceAction(QStringLiteral("Автор"), 1, CorrectedVoice::Author, {});
    AddVoiceAction(QStringLiteral("Речь"), 2, CorrectedVoice::Speech, {});
    AddVoiceAction(QStringLiteral("Мужской голос"), 3, CorrectedVoice::Male, {});
    AddVoiceAction(QStringLiteral("Женский голос"), 4, CorrectedVoice::Female, {});
    connect(ui->ChapterList, &QListWidget::currentRowChanged, this, &ScriptView::GoToChapter);
    connect(ui->ScriptText, &QWidget::customContextMenuRequested, this, &ScriptView::ShowVoiceMenu);
    if (!restoreGeometry(ProgramSettings()->value(kGeometryKey).toByteArray()))
        resize(900, 640);
}

ScriptView::~ScriptView() = default;

ScriptTextEdit& ScriptView::Text()
{
    return *ui->ScriptText;
}

QListWidget& ScriptView::Chapters()
{
    return *ui->ChapterList;
}

void ScriptView::ShowScript(std::shared_ptr<const Script> script, const QString& fileName)
{
    setWindowTitle(QStringLiteral("Сценарий — ") + QFileInfo(fileName).fileName());
    const QSignalBlocker quiet(ui->ChapterList);
    ui->ChapterList->clear();
    for (const ScriptChapter& chapter : script->chapters)
        ui->ChapterList->addItem(chapter.title.empty() ? QStringLiteral("(без названия)")
                                                       : QString::fromStdString(chapter.title));
    ui->ScriptText->ShowScript(std::move(script));
}

void ScriptView::ChangeVoices(std::shared_ptr<const Script> script, std::size_t paragraph)
{
    ui->ScriptText->ChangeVoices(std::move(script), paragraph);
}

void ScriptView::SetCharacters(std::vector<std::string> characters)
{
    for (QAction* action : characterActions_) {
        voiceActions_.removeOne(action);
        delete action;
    }
    characterActions_.clear();
    int number = 5;
    for (const std::string& character : characters)
        characterActions_ << AddVoiceAction(QString::fromStdString(ProgramCodePageToUtf8(character)), number++,
                                            CorrectedVoice::Character, character);
}

QAction* ScriptView::AddVoiceAction(const QString& title, int number, CorrectedVoice voice,
                                    const std::string& character)
{
    auto* action = new QAction(title, this);
    if (number <= 9)
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, voice, character] { CorrectStretch(voice, character); });
    addAction(action);
    voiceActions_ << action;
    return action;
}

void ScriptView::CorrectStretch(CorrectedVoice voice, const std::string& character)
{
    const Script* script = ui->ScriptText->ShownScript();
    const std::size_t at = ui->ScriptText->StretchAtCaret();
    if (!script || at >= script->stretches.size())
        return;
    const ScriptStretch& stretch = script->stretches[at];
    emit StretchCorrected(Correction{stretch.paragraph, stretch.offset, voice, character});
}

void ScriptView::GoToChapter(int row)
{
    const Script* script = ui->ScriptText->ShownScript();
    if (!script || row < 0 || static_cast<std::size_t>(row) >= script->chapters.size())
        return;
    const QTextBlock block =
        ui->ScriptText->document()->findBlockByNumber(static_cast<int>(script->chapters[row].paragraph));
    // From the end back to the chapter: its heading then stands at the top of the view.
    ui->ScriptText->moveCursor(QTextCursor::End);
    ui->ScriptText->setTextCursor(QTextCursor(block));
    ui->ScriptText->setFocus(Qt::OtherFocusReason);
}

void ScriptView::ShowVoiceMenu(const QPoint& at)
{
    // The stretch clicked on is the one the menu corrects.
    ui->ScriptText->setTextCursor(ui->ScriptText->cursorForPosition(at));
    QMenu menu(this);
    menu.addSection(QStringLiteral("Читать голосом"));
    menu.addActions(voiceActions_);
    menu.exec(ui->ScriptText->viewport()->mapToGlobal(at));
}

void ScriptView::hideEvent(QHideEvent* event)
{
    ProgramSettings()->setValue(kGeometryKey, saveGeometry());
    QWidget::hideEvent(event);
}

} // namespace sermora
