#pragma once

namespace sermora {

// The program's title: its application name, its desktop entry's name and the caption of every
// error box. The main window has a caption of its own.
inline constexpr char kApplicationTitle[] = "Обработка диалогов";

} // namespace sermora
