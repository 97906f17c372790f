#include "app/TextBoxLines.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <string>

namespace sermora {

namespace {

// The received lines as one text, a line break between two lines.
class LineCollector {
public:
    void Add(std::string_view line)
    {
        if (count_ > 0)
            text_ += '\n';
        text_ += line;
        ++count_;
    }

    void AppendTo(QPlainTextEdit& textBox) const
    {
        if (count_ == 0)
            return;
        // Recording a whole novel for undo would cost more than inserting it. Turning undo off
        // forgets what could be undone so far, which a text box just filled by the program has
        // no use for.
        QTextDocument& document = *textBox.document();
        const bool undo = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        textBox.appendPlainText(QString::fromStdString(text_));
        document.setUndoRedoEnabled(undo);
    }

private:
    std::string text_;
    std::size_t count_ = 0;
};

} // namespace

void AppendLinesWhile(QPlainTextEdit& textBox,
                      const std::function<void(const LineReceiver& receiver)>& produce)
{
    LineCollector collector;
    try {
        produce([&collector](std::string_view line) { collector.Add(line); });
    } catch (...) {
        collector.AppendTo(textBox);
        throw;
    }
    collector.AppendTo(textBox);
}

} // namespace sermora
