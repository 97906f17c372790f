#pragma once

#include <QStringList>

namespace sermora {

// How many files "Недавние файлы" offers.
inline constexpr int kRecentFiles = 8;

// The files opened last, newest first, as the settings keep them.
QStringList ReadRecentFiles();

// Puts `file` (made absolute) first among the recent files, once, keeps the newest kRecentFiles
// in the settings and returns them.
QStringList AddRecentFile(const QString& file);

} // namespace sermora
