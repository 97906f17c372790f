#pragma once

class QWidget;

namespace sermora {

// The question "Сохранить изменения?" that the main window asks before processed text that was
// never saved is dropped. Windows receive it from outside, so that tests can answer it.
class SaveQuestion {
public:
    enum class Answer { Save, Discard, Cancel };

    virtual ~SaveQuestion() = default;

    virtual Answer Ask(QWidget* parent) = 0;
};

// The question in a modal QMessageBox: "Сохранить", "Не сохранять", "Отмена".
class MessageSaveQuestion final : public SaveQuestion {
public:
    Answer Ask(QWidget* parent) override;
};

} // namespace sermora
