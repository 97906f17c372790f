// Opening, processing and showing a novel of about 3 MB in the real main window: the open
// command, "Обработать" with its text box filled, and the window painted. Run headless; the
// text box lays out only what it shows, so painting costs the same for any length.

#include "MUnit.h"
#include "NameSel.h"
#include "ScriptedGui.h"
#include "app/Sermora.h"
#include "document/CodePage.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
    return application;
}

// Narration and dialogue as a Russian novel has them, in the program's code page, repeated to
// at least `bytes` bytes.
std::string Novel(std::size_t bytes)
{
    const std::string chapter = Utf8ToProgramCodePage(
        "Глава\r\n"
        "\r\n"
        "Утро выдалось холодным, и Пётр Андреевич долго стоял у окна, глядя на пустую улицу, "
        "по которой ветер гнал прошлогодние листья.\r\n"
        "— Ты уже встал? — спросила Анна из соседней комнаты. — Самовар давно остыл.\r\n"
        "— Встал, — ответил он, не оборачиваясь. — Только что-то не хочется ни чаю, ни "
        "разговоров.\r\n"
        "— Опять письмо? — Она вошла и остановилась в дверях.\r\n"
        "— Опять.\r\n"
        "Он протянул ей сложенный вчетверо листок, и она долго читала его, шевеля губами, "
        "как читают дети.\r\n");
    std::string novel;
    novel.reserve(bytes + chapter.size());
    while (novel.size() < bytes)
        novel += chapter;
    return novel;
}

// A program started with the start-up dialog cancelled, its window shown, and a novel on disk.
struct ShownProgram {
    ScriptedSpeechVoice speech{{"Russian", "Russian+Alicia"}};
    ScriptedFileDialogs dialogs;
    RecordingErrorBox errorBox;
    ScriptedSaveQuestion question;
    Sermora program{speech, dialogs, errorBox, question};
    QTemporaryDir folder;
    QString novelPath = folder.filePath(QStringLiteral("novel.txt"));
    std::size_t novelBytes;

    explicit ShownProgram(std::size_t bytes)
    {
        Application();
        const std::string novel = Novel(bytes);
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

    void Check(benchmark::State& state) const
    {
        if (!errorBox.texts.isEmpty())
            state.SkipWithError(errorBox.texts.front().toStdString().c_str());
    }
};

constexpr std::size_t kNovelBytes = 3 * 1024 * 1024;

void BM_OpenProcessShow(benchmark::State& state)
{
    ShownProgram run(kNovelBytes);
    for (auto _ : state) {
        run.Open();
        run.ProcessAndShow();
    }
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_OpenProcessShow)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    ShownProgram run(kNovelBytes);
    for (auto _ : state)
        run.Open();
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Each iteration processes a freshly opened copy, so that it sees the novel and not the tags
// of earlier runs; the opening is not timed.
void BM_ProcessAndShow(benchmark::State& state)
{
    ShownProgram run(kNovelBytes);
    for (auto _ : state) {
        state.PauseTiming();
        run.Open();
        state.ResumeTiming();
        run.ProcessAndShow();
    }
    run.Check(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.novelBytes));
}
BENCHMARK(BM_ProcessAndShow)->Unit(benchmark::kMillisecond);

} // namespace
