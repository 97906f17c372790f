#include "app/TextBoxLines.h"

#include "document/CodePage.h"

#include <QPlainTextEdit>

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
        if (count_ > 0)
            textBox.appendPlainText(QString::fromStdString(ProgramCodePageToUtf8(text_)));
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
