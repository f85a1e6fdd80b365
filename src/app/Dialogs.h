#pragma once
// Every message box, question, input box and file/folder/colour/font dialog goes through this
// interface, so flows can be driven in tests by a scripted implementation.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace kalmo {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class Answer { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, YesToAll = 16, NoToAll = 32, Abort = 64,
                    Retry = 128, Ignore = 256 };
using Answers = unsigned;
constexpr Answers operator|(Answer a, Answer b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }
constexpr Answers operator|(Answers a, Answer b) { return a | static_cast<unsigned>(b); }

struct MessageRequest {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    Answers buttons = static_cast<unsigned>(Answer::Ok);
    Answer defaultButton = Answer::None;
};

enum class FileDialogMode { Open, OpenMany, Save, Directory };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString directory;       // starting folder
    QString fileName;        // proposed name (save)
    QString filter;          // Qt filter string, entries separated by ";;"
    QString selectedFilter;  // entry to select first
    QString defaultSuffix;   // appended on save when the user gives none
    QList<QUrl> sidebar;     // extra places in the side bar
    QStringList sidebarNames;
    bool readOnlyCheckBox = false;  // offer "open read-only" (Open mode)
    QString choiceLabel;             // with choices: a drop-down list under the file type
    QStringList choices;             // its entries, the first one selected
    bool ownReplaceQuestion = false;  // the caller asks its own replace question (Save mode)
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;
    QString selectedFilter;
    bool readOnly = false;  // the read-only check box was ticked
    int choice = 0;         // the entry chosen in the request's list of choices
};

struct InputRequest {
    QString title;
    QString label;
    QString text;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message(QWidget* parent, const MessageRequest& request) = 0;
    /// The same box without holding the program: the window keeps the keyboard and `answered`
    /// runs when the box is answered (never, if the parent goes first). Here it asks as message().
    virtual void ask(QWidget* parent, const MessageRequest& request, std::function<void(Answer)> answered);
    /// The typed text, or nullopt when cancelled.
    virtual std::optional<QString> input(QWidget* parent, const InputRequest& request) = 0;
    virtual FileDialogResult file(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QColor> colour(QWidget* parent, const QColor& initial, const QString& title) = 0;
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) = 0;
    /// The system's short information or error sound.
    virtual void beep() = 0;

    // The program's fixed boxes.
    void error(QWidget* parent, const QString& text);        // "BŁĄD !!!", error icon, OK
    void warning(QWidget* parent, const QString& text);      // "UWAGA !!!", warning icon, OK
    void information(QWidget* parent, const QString& text);  // "INFORMACJA !!!", information icon, OK
    /// "UWAGA !!!" with a question icon and the given buttons.
    Answer question(QWidget* parent, const QString& text, Answers buttons = Answer::Yes | Answer::No);
};

/// The process-wide dialog service; the application installs Qt's, tests a scripted one.
Dialogs& dialogs();
void setDialogs(Dialogs* service);

}  // namespace kalmo
