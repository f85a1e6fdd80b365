#pragma once
// The user, played by a script: records every dialog the program shows and answers from queues.
// An empty queue answers as a user closing the dialog would (Cancel / No / rejected).

#include "app/Dialogs.h"

#include <QQueue>
#include <QString>
#include <QVector>
#include <functional>

namespace kalmo::test {

struct ShownDialog {
    QString kind;  // "message", "input", "file", "colour", "font"
    MessageRequest message;
    InputRequest input;
    FileDialogRequest file;
};

class ScriptedDialogs : public Dialogs {
public:
    /// The instance installed by the test main.
    static ScriptedDialogs& instance();

    Answer message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> input(QWidget* parent, const InputRequest& request) override;
    FileDialogResult file(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QColor> colour(QWidget* parent, const QColor& initial, const QString& title) override;
    std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) override;
    void beep() override { ++beeps; }

    /// Forgets what was shown and every queued answer.
    void reset();

    QQueue<Answer> answers;
    QQueue<std::optional<QString>> inputs;
    QQueue<FileDialogResult> files;
    QQueue<std::optional<QColor>> colours;
    QQueue<std::optional<QFont>> fonts;
    /// Runs while a message box would be open (to look at the program's state at that moment).
    std::function<void(const MessageRequest&)> onMessage;

    QVector<ShownDialog> shown;
    int beeps = 0;

    /// Texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    ScriptedDialogs();
    ~ScriptedDialogs() override;
};

}  // namespace kalmo::test
