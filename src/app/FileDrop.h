#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;

namespace sermora {

// The one local file that `data` carries, as a file manager drags it; empty for anything else
// (several files, a web address, text).
QString DroppedFile(const QMimeData* data);

// Lets a window, and any of its controls it is installed on, take a file dropped on it: the drag
// is accepted only for one local file, which the drop hands to `open`.
class FileDropFilter : public QObject {
public:
    FileDropFilter(std::function<void(const QString& file)> open, QObject* parent);

    // Installs the filter on `widget` and has it accept drops.
    void Watch(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> open_;
};

} // namespace sermora
