#pragma once

#include "dialogue/VoiceTags.h"

#include <functional>

class QPlainTextEdit;

namespace sermora {

// Runs `produce`, which hands UTF-8 lines to the receiver it is given, and appends them to
// `textBox`. The lines are collected and added in one step once
// `produce` returns: adding them one by one makes Qt rework the document for every line. When
// `produce` fails, the lines received until then are added before the failure goes on.
void AppendLinesWhile(QPlainTextEdit& textBox,
                      const std::function<void(const LineReceiver& receiver)>& produce);

} // namespace sermora
