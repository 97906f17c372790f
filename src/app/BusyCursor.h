#pragma once

#include <QGuiApplication>

namespace sermora {

// The busy cursor over the whole program while it lives: a long read, processing or save must not
// look like a program that hangs. Restored however the work ends.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace sermora
