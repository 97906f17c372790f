// The main window's timings as a user meets them, headless: from start-up to the open dialog,
// and on a text the size of War and Peace the open command, "Обработать" with its text box
// filled, and a save as SSML. The text box lays out only what it shows, so painting costs the
// same for any length.

#include "MUnit.h"
#include "NameSel.h"
#include "RussianText.h"
#include "ScriptedGui.h"
#include "app/SaveFileType.h"
#include "app/ScriptTextEdit.h"
#include "app/ScriptView.h"
#include "app/Sermora.h"
#include "document/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace {

using namespace sermora;
using namespace sermora::testing;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "main_window_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    // The window remembers its choices: never in the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("sermora-main-window-bench"));
    return application;
}

// War and Peace: about 3.1 million characters, one byte each in Windows-1251.
constexpr std::size_t kWarAndPeaceBytes = 3'100'000;

// The made-up novel in Windows-1251, or in UTF-8 (about twice the bytes), as most e-books are.
std::string Novel(bool utf8)
{
    const std::string novel = bench::RussianText().Generate(kWarAndPeaceBytes);
    return utf8 ? ProgramCodePageToUtf8(novel) : novel;
}

// The longest the GUI thread went without coming back to its event loop, told by a timer that
// fires each time it does, from the making of this to Longest().
class GuiThreadHold {
public:
    GuiThreadHold()
    {
        last_.start();
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Mark(); });
        timer_.start();
    }

    double Longest()
    {
        Mark();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    void Mark()
    {
        longest_ = std::max(longest_, last_.nsecsElapsed());
        last_.start();
    }

    QTimer timer_;
    QElapsedTimer last_;
    qint64 longest_ = 0;
};

// A program started with the start-up dialog cancelled, its window shown, and a novel on disk.
struct ShownProgram {
    ScriptedSpeechVoice speech{{"Russian", "Russian+female1"}};
    ScriptedFileDialogs dialogs;
    RecordingErrorBox errorBox;
    ScriptedSaveQuestion question;
    Sermora program{speech, dialogs, errorBox, question};
    QTemporaryDir folder;
    QString novelPath = folder.filePath(QStringLiteral("novel.txt"));
    std::size_t novelBytes;

    explicit ShownProgram(bool utf8)
    {
        Application();
        // Each open drops the last processing unsaved.
        question.unscripted = SaveQuestion::Answer::Discard;
        const std::string novel = Novel(utf8);
        novelBytes = novel.size();
        std::ofstream(novelPath.toStdString(), std::ios::binary) << novel;
        program.CreateWindows();
        program.MForm->show();
        QApplication::processEvents();
    }

    void Open()
    {
        dialogs.answers.push_back(novelPath);
        program.MForm->Button3Click();
    }

    void ProcessAndShow()
    {
        program.MForm->BTnameClick();
        program.MForm->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->viewport()->repaint();
        QApplication::processEvents();
    }

    void SaveAsSsml()
    {
        dialogs.answers.push_back(folder.filePath(QStringLiteral("novel.ssml")));
        dialogs.fileTypes.push_back(kSsmlFileType);
        program.MForm->Button2Click();
    }

    // "Сценарий" after "Обработать": the script built and the view shown and painted. Returns
    // the longest time the GUI thread was held meanwhile, in milliseconds.
    double ShowScript()
    {
        GuiThreadHold hold;
        program.MForm->ShowScriptClick();
        auto* view = program.MForm->findChild<ScriptView*>(QStringLiteral("ScriptView"));
        WaitForScript(*view);
        view->Text().viewport()->repaint();
        QApplication::processEvents();
        return hold.Longest();
    }

    static void WaitForScript(ScriptView& view)
    {
        if (!view.Building())
            return;
        QEventLoop loop;
        QObject::connect(&view, &ScriptView::ScriptShown, &loop, &QEventLoop::quit);
        QObject::connect(&view, &ScriptView::BuildFailed, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // A stretch of the middle of the book given the men's voice from the script view.
    // Returns the longest time the GUI thread was held, in milliseconds.
    double CorrectStretch()
    {
        auto* view = program.MForm->findChild<ScriptView*>(QStringLiteral("ScriptView"));
        QTextCursor caret(view->Text().document()->findBlockByNumber(view->Text().blockCount() / 2));
        view->Text().setTextCursor(caret);
        GuiThreadHold hold;
        view->CorrectStretch(CorrectedVoice::Male);
        WaitForScript(*view);
        QApplication::processEvents();
        return hold.Longest();
    }

    void Check(benchmark::State& state) const
    {
        if (!errorBox.texts.isEmpty())
            state.SkipWithError(errorBox.texts.front().toStdString().c_str());
    }
};

// From the start of start-up to the start-up open dialog: the windows built, the voices listed.
void BM_StartToOpenDialog(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        ScriptedSpeechVoice speech{{"Russian", "Russian+female1", "English"}};
        ScriptedFileDialogs dialogs;
        RecordingErrorBox errorBox;
        ScriptedSaveQuestion question;
        Sermora program{speech, dialogs, errorBox, question};
        const auto start = std::chrono::steady_clock::now();
        auto opened = start;
        dialogs.whileOpen = [&] { opened = std::chrono::steady_clock::now(); };
        program.CreateWindows();
        state.SetIterationTime(std::chrono::duration<double>(opened - start).count());
    }
}
BENCHMARK(BM_StartToOpenDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

// arg 0: Windows-1251, arg 1: UTF-8.
void BM_OpenProcessShow(benchmark::State& state)
{
    ShownProgram run(state.range(0) == 1);
    for (auto _ : state) {
        run.Open();
        run.ProcessAndShow();
    }
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_OpenProcessShow)->Arg(0)->Arg(1)->ArgName("utf8")->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    ShownProgram run(state.range(0) == 1);
    for (auto _ : state)
        run.Open();
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->ArgName("utf8")->Unit(benchmark::kMillisecond);

void BM_ProcessAndShow(benchmark::State& state)
{
    ShownProgram run(state.range(0) == 1);
    run.Open();
    for (auto _ : state)
        run.ProcessAndShow();
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_ProcessAndShow)->Arg(0)->Arg(1)->ArgName("utf8")->Unit(benchmark::kMillisecond);

// The processed novel saved as SSML, the processing done once before.
void BM_SaveAsSsml(benchmark::State& state)
{
    ShownProgram run(state.range(0) == 1);
    run.Open();
    run.ProcessAndShow();
    for (auto _ : state)
        run.SaveAsSsml();
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_SaveAsSsml)->Arg(0)->Arg(1)->ArgName("utf8")->Unit(benchmark::kMillisecond);

// The script view opened on the processed novel: arg 0 the exact mode, 1 the book mode.
void BM_ShowScriptView(benchmark::State& state)
{
    ShownProgram run(false);
    if (state.range(0) == 1)
        run.program.MForm->findChild<QAction*>(QStringLiteral("BookModeAction"))->trigger();
    run.Open();
    run.ProcessAndShow();
    double held = 0;
    for (auto _ : state)
        held = std::max(held, run.ShowScript());
    run.Check(state);
    state.counters["gui_held_ms"] = held;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_ShowScriptView)->Arg(0)->Arg(1)->ArgName("book")->Unit(benchmark::kMillisecond);

// One correction in the script view: the script built again, the text box refilled.
void BM_CorrectStretch(benchmark::State& state)
{
    ShownProgram run(false);
    run.Open();
    run.ProcessAndShow();
    run.ShowScript();
    double held = 0;
    for (auto _ : state)
        held = std::max(held, run.CorrectStretch());
    run.Check(state);
    state.counters["gui_held_ms"] = held;
}
BENCHMARK(BM_CorrectStretch)->Unit(benchmark::kMillisecond);

} // namespace
