/*
 * Accepts a single local file dragged onto watched widgets and hands its path to a callback.
 * DroppedFile decides what counts, and the filter asks it on each enter, move and drop, so a drag
 * carrying anything else goes on to Qt's usual handling.
 */
#include "app/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace sermora {

QString DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    // Several URLs, or one that is not a file path, give an empty string, which the filter reads
    // as not its own drag.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return QString();
    return urls.front().toLocalFile();
}

FileDropFilter::FileDropFilter(std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), open_(std::move(open))
{
}

void FileDropFilter::Watch(QWidget& widget)
{
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFile(drag->mimeData()).isEmpty())
            return QObject::eventFilter(watched, event);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DroppedFile(drop->mimeData());
        if (file.isEmpty())
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        open_(file);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace sermora
