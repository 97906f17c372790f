/*
 * Shows a built script in a window of its own. Build numbers each request from latestBuild_ and
 * runs BuildScript on the one-thread pool, plus ScriptDocument for a whole new text, then posts
 * the result back; Show drops it there unless its number is still the latest. Show either refills
 * the chapter list and hands script and document to ScriptTextEdit, or only swaps the voices of
 * one paragraph. The voice actions turn the stretch under the caret into StretchCorrected, while
 * the listen actions, a click and Space gather stretches through StretchesFrom into
 * ListenRequested.
 */
#include "app/ScriptView.h"

#include "ui_ScriptView.h"

#include "app/ScriptTextEdit.h"
#include "app/TextFind.h"
#include "app/WindowMessages.h"
#include "app/WindowSettings.h"
#include "document/CodePage.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>

#include <exception>
#include <utility>

namespace sermora {

namespace {

const QString kGeometryKey = QStringLiteral("ScriptView/geometry");

} // namespace

ScriptView::ScriptView(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::ScriptView>())
{
    ui->setupUi(this);
    // The second pane takes all the width gained on a resize; the first keeps its own.
    ui->Splitter->setStretchFactor(1, 1);
    ui->Splitter->setSizes({200, 700});
    find_ = new TextFind(*ui->ScriptText);
    // The four fixed voices get Ctrl+1 to Ctrl+4; SetCharacters numbers the characters from 5 on.
    AddVoiceAction(QStringLiteral("Автор"), 1, CorrectedVoice::Author, {});
    AddVoiceAction(QStringLiteral("Речь"), 2, CorrectedVoice::Speech, {});
    AddVoiceAction(QStringLiteral("Мужской голос"), 3, CorrectedVoice::Male, {});
    AddVoiceAction(QStringLiteral("Женский голос"), 4, CorrectedVoice::Female, {});
    connect(ui->ChapterList, &QListWidget::currentRowChanged, this, &ScriptView::GoToChapter);
    connect(ui->ScriptText, &QWidget::customContextMenuRequested, this, &ScriptView::ShowVoiceMenu);
    AddListenAction(QStringLiteral("Прослушать отрывок"), QStringLiteral("Space"),
                    [this] { emit ListenRequested(StretchAtCaret()); });
    AddListenAction(QStringLiteral("Прослушать отсюда"), QStringLiteral("F5"),
                    [this] { emit ListenRequested(PassageFromCaret()); });
    AddListenAction(QStringLiteral("Остановить"), QStringLiteral("Esc"), [this] { emit StopRequested(); });
    // Both are filtered: the viewport gets the mouse releases and the edit the key presses, and
    // eventFilter tells them apart by `watched`.
    ui->ScriptText->viewport()->installEventFilter(this);
    ui->ScriptText->installEventFilter(this);
    // On a first run, or when the stored bytes do not restore, the window falls back to 900 by
    // 640.
    if (!restoreGeometry(ProgramSettings()->value(kGeometryKey).toByteArray()))
        resize(900, 640);
    // One build at a time: a superseded one that has not begun is dropped before it does.
    threads_.setMaxThreadCount(1);
}

ScriptView::~ScriptView()
{
    // Raising the number makes a queued build return at once and drops any result still posted, so
    // the wait only covers a build already running.
    ++*latestBuild_;
    threads_.waitForDone();
}

ScriptTextEdit& ScriptView::Text()
{
    return *ui->ScriptText;
}

QListWidget& ScriptView::Chapters()
{
    return *ui->ChapterList;
}

void ScriptView::ShowScript(DecodedText text, SpeakableOptions options, const QString& fileName)
{
    setWindowTitle(QStringLiteral("Сценарий — ") + QFileInfo(fileName).fileName());
    Build(std::move(text), std::move(options), std::nullopt);
}

// documentShown_ is false from the start of a whole Build until its Show, so the paragraph is
// passed on only while the latest text is the one shown.
void ScriptView::ChangeVoices(DecodedText text, SpeakableOptions options, std::size_t paragraph)
{
    // A text still being built is built again whole.
    Build(std::move(text), std::move(options), documentShown_ ? std::optional(paragraph) : std::nullopt);
}

void ScriptView::Clear(const QString& fileName)
{
    setWindowTitle(QStringLiteral("Сценарий — ") + QFileInfo(fileName).fileName());
    // Supersedes any build under way, so its result never lands over the empty script.
    ++*latestBuild_;
    SetBuilding(false);
    // The empty script goes the same way as a built one: an empty chapter list and an empty
    // document.
    auto script = std::make_shared<const Script>();
    Show(script, ScriptTextEdit::ScriptDocument(*script, ui->ScriptText->font()), std::nullopt);
}

void ScriptView::Build(DecodedText text, SpeakableOptions options, std::optional<std::size_t> paragraph)
{
    // The counter starts at 0, so the first build is 1. The worker and each posted step hold their
    // own shared_ptr to it, so it lives as long as any of them.
    const std::uint64_t number = ++*latestBuild_;
    // A whole rebuild marks the text as not shown, so a ChangeVoices arriving meanwhile also
    // rebuilds whole.
    if (!paragraph)
        documentShown_ = false;
    SetBuilding(true);
    // Each result is posted back to this thread, where one superseded meanwhile is dropped.
    const auto post = [this, number, latest = latestBuild_](auto step) {
        QMetaObject::invokeMethod(this, [number, latest, step = std::move(step)]() mutable {
            // Read on the GUI thread when the step runs, so a newer Build or a Clear made after
            // the post wins.
            if (*latest == number)
                step();
        }, Qt::QueuedConnection);
    };
    // The font and the home thread are read now, on the GUI thread. The text and options are moved
    // in, so the worker has copies of its own.
    threads_.start([this, number, latest = latestBuild_, post, text = std::move(text), options = std::move(options),
                    paragraph, font = ui->ScriptText->font(), home = thread()] {
        if (*latest != number)
            return;
        try {
            auto script = std::make_shared<const Script>(BuildScript(text, options));
            std::shared_ptr<QTextDocument> document;
            // A voice change keeps the document already shown, so only the script is built.
            if (!paragraph) {
                document = ScriptTextEdit::ScriptDocument(*script, font);
                // The document made on the worker belongs to that thread, so it is moved to the
                // GUI thread before the post, as showing it there requires.
                document->moveToThread(home);
            }
            post([this, script, document, paragraph] { Show(script, document, paragraph); });
        } catch (...) {
            // The failure text is made here. A superseded failure is dropped like a superseded
            // result, so BuildFailed only ever tells of the latest build.
            post([this, message = WindowFailureText(std::current_exception())] {
                SetBuilding(false);
                emit BuildFailed(message);
            });
        }
    });
}

void ScriptView::Show(std::shared_ptr<const Script> script, std::shared_ptr<QTextDocument> document,
                      std::optional<std::size_t> paragraph)
{
    SetBuilding(false);
    if (paragraph) {
        ui->ScriptText->ChangeVoices(std::move(script), *paragraph);
    } else {
        // Blocked so that clearing and refilling the list does not fire GoToChapter for its rows.
        const QSignalBlocker quiet(ui->ChapterList);
        ui->ChapterList->clear();
        for (const ScriptChapter& chapter : script->chapters)
            ui->ChapterList->addItem(chapter.title.empty() ? QStringLiteral("(без названия)")
                                                           : QString::fromStdString(chapter.title));
        ui->ScriptText->ShowScript(std::move(script), std::move(document));
        // Set only after ShowScript, so later ChangeVoices calls may take the paragraph-only path.
        documentShown_ = true;
    }
    // Emitted for a whole show and for a voice change alike.
    emit ScriptShown();
}

void ScriptView::SetBuilding(bool building)
{
    building_ = building;
    // The stretches shown are not those of the build under way: none is corrected meanwhile.
    for (QAction* action : voiceActions_)
        action->setEnabled(!building);
    if (building)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ScriptView::SetCharacters(std::vector<std::string> characters)
{
    // Only the character actions are replaced; the four fixed voices stay at the front of
    // voiceActions_.
    for (QAction* action : characterActions_) {
        voiceActions_.removeOne(action);
        delete action;
    }
    characterActions_.clear();
    // Numbering goes on from 5, so the first five characters get Ctrl+5 to Ctrl+9 and the rest
    // have no shortcut.
    int number = 5;
    // The name is converted from the program code page only for the title; the raw string goes
    // into the Correction.
    for (const std::string& character : characters)
        characterActions_ << AddVoiceAction(QString::fromStdString(ProgramCodePageToUtf8(character)), number++,
                                            CorrectedVoice::Character, character);
}

QAction* ScriptView::AddVoiceAction(const QString& title, int number, CorrectedVoice voice,
                                    const std::string& character)
{
    auto* action = new QAction(title, this);
    // Key_0 plus the number gives the digit key: 3 gives Key_3, so Ctrl+3 is the men's voice.
    if (number <= 9)
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
    // The shortcut works anywhere in this window, not only while the text has focus.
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
    // A caret on no stretch yields the count of stretches, which fails this bound; so does an
    // empty script.
    if (!script || at >= script->stretches.size())
        return;
    const ScriptStretch& stretch = script->stretches[at];
    // The correction names the stretch by paragraph and offset, not by its index in this script.
    emit StretchCorrected(Correction{stretch.paragraph, stretch.offset, voice, character});
}

std::vector<VoiceStretch> ScriptView::StretchAtCaret() const
{
    // A limit of 1 takes the stretch at the caret. Any non-empty stretch brings taken to 1 or
    // more, so nothing after it is taken.
    return StretchesFrom(ui->ScriptText->StretchAtCaret(), 1);
}

std::vector<VoiceStretch> ScriptView::PassageFromCaret() const
{
    return StretchesFrom(ui->ScriptText->StretchAtCaret(), kPassageCharacters);
}

std::vector<VoiceStretch> ScriptView::StretchesFrom(std::size_t first, std::size_t characters) const
{
    const Script* script = ui->ScriptText->ShownScript();
    std::vector<VoiceStretch> stretches;
    if (!script || building_)
        return stretches;
    std::size_t taken = 0;
    for (std::size_t i = first; i < script->stretches.size() && taken < characters; ++i) {
        const ScriptStretch& stretch = script->stretches[i];
        // Each stretch holds a paragraph number and a character range within it; its text is cut
        // from the block with that number in the shown document.
        const QTextBlock block = ui->ScriptText->document()->findBlockByNumber(static_cast<int>(stretch.paragraph));
        const std::string text = block.text()
                                     .mid(static_cast<qsizetype>(stretch.from), static_cast<qsizetype>(stretch.length))
                                     .toStdString();
        const std::string& voice = script->voices[stretch.voice];
        // Neighbours in one voice are read as one, a paragraph's end as a line's.
        if (!stretches.empty() && stretches.back().voice == voice)
            stretches.back().text += (script->stretches[i - 1].paragraph != stretch.paragraph ? "\n" : "") + text;
        else
            stretches.push_back({voice, text});
        // The limit is checked before each stretch, so a passage ends on a whole stretch and may
        // pass `characters`: with a limit of 100 and two stretches of 60, both are taken, 120 in
        // all.
        taken += stretch.length;
    }
    return stretches;
}

bool ScriptView::eventFilter(QObject* watched, QEvent* event)
{
    // A click, not the end of a selection made by dragging, on a stretch.
    const bool click = watched == ui->ScriptText->viewport() && event->type() == QEvent::MouseButtonRelease
                       && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                       && !ui->ScriptText->textCursor().hasSelection();
    // The text takes Space for itself before any shortcut sees it.
    const bool space = watched == ui->ScriptText && event->type() == QEvent::KeyPress
                       && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
                       && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (click || space) {
        const std::vector<VoiceStretch> stretch = StretchAtCaret();
        if (!stretch.empty())
            emit ListenRequested(stretch);
        // Space is consumed so the text does not also act on it. The click passes on, and the
        // press has already placed the caret, so the clicked stretch is the one heard.
        return space;
    }
    return QWidget::eventFilter(watched, event);
}

void ScriptView::AddListenAction(const QString& title, const QString& shortcut, const std::function<void()>& listen)
{
    auto* action = new QAction(title, this);
    action->setShortcut(QKeySequence(shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, listen);
    addAction(action);
    // Kept so that the context menu can list them after the voices.
    listenActions_.append(action);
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
    // Focus moves to the text so that Space and the caret keys act there next.
    ui->ScriptText->setFocus(Qt::OtherFocusReason);
}

void ScriptView::ShowVoiceMenu(const QPoint& at)
{
    // The stretch clicked on is the one the menu corrects.
    ui->ScriptText->setTextCursor(ui->ScriptText->cursorForPosition(at));
    QMenu menu(this);
    menu.addSection(QStringLiteral("Читать голосом"));
    menu.addActions(voiceActions_);
    menu.addSeparator();
    menu.addActions(listenActions_);
    menu.exec(ui->ScriptText->viewport()->mapToGlobal(at));
}

void ScriptView::hideEvent(QHideEvent* event)
{
    // Saved whenever the window hides, whether it is closed or hidden; the constructor restores
    // it.
    ProgramSettings()->setValue(kGeometryKey, saveGeometry());
    QWidget::hideEvent(event);
}

} // namespace sermora
