#pragma once

#include "app/WindowMessages.h"

#include <QString>

#include <exception>
#include <utility>

namespace sermora {

// The one standard error box of the program: caption "Обработка диалогов", the stop icon, OK
// alone, modal to the whole program; for what went on despite a fault, the same box with the
// warning icon. Windows receive it from outside, so that tests can answer it.
class ErrorBox {
public:
    virtual ~ErrorBox() = default;

    // Shows `text` exactly as given.
    virtual void Show(const QString& text) = 0;
    virtual void ShowWarning(const QString& text) = 0;
};

// The box itself, a QMessageBox. Its parent is the active window, over which it is centred.
class MessageErrorBox final : public ErrorBox {
public:
    void Show(const QString& text) override;
    void ShowWarning(const QString& text) override;
};

// Runs the steps of a window's handler. A failure ends the steps where it happens; what they
// changed before stays changed, and the failure is shown in `box` as WindowFailureText words it.
// EAbort shows nothing. No exception leaves: Qt's event loop must never see one.
template <typename Steps>
void RunGuarded(ErrorBox& box, Steps&& steps) noexcept
{
    try {
        try {
            std::forward<Steps>(steps)();
        } catch (...) {
            if (const QString text = WindowFailureText(std::current_exception()); !text.isEmpty())
                box.Show(text);
        }
    } catch (...) {
        // Showing the box failed as well: there is nobody left to tell.
    }
}

} // namespace sermora
