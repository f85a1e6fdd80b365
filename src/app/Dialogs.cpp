/*
 * Provides the program's dialog service. The fixed boxes (error, warning, information, question)
 * all go through message(). The default implementation, QtDialogs, builds a QMessageBox whose
 * title, text, icon and Polish-captioned buttons come from fillMessageBox(); answerOf() maps the
 * clicked button back to an Answer through the pairs that fillMessageBox() returns. ask() in the
 * base class answers at once, while QtDialogs shows a modeless box that deletes itself on close
 * and passes typing to the window behind it. dialogs() returns the installed service, or installs
 * a static QtDialogs when none is set, so setDialogs(nullptr) falls back to Qt's again.
 */
#include "app/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListView>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QPushButton>

namespace kalmo {

void Dialogs::error(QWidget* parent, const QString& text)
{
    message(parent, {QStringLiteral("BŁĄD !!!"), text, MessageIcon::Error, static_cast<unsigned>(Answer::Ok)});
}

void Dialogs::warning(QWidget* parent, const QString& text)
{
    message(parent, {QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, static_cast<unsigned>(Answer::Ok)});
}

void Dialogs::information(QWidget* parent, const QString& text)
{
    message(parent,
            {QStringLiteral("INFORMACJA !!!"), text, MessageIcon::Information, static_cast<unsigned>(Answer::Ok)});
}

void Dialogs::ask(QWidget* parent, const MessageRequest& request, std::function<void(Answer)> answered)
{
    // The base form blocks in message() and calls `answered` before returning, so the caller gets
    // its answer synchronously unless an implementation overrides ask().
    answered(message(parent, request));
}

Answer Dialogs::question(QWidget* parent, const QString& text, Answers buttons)
{
    return message(parent, {QStringLiteral("UWAGA !!!"), text, MessageIcon::Question, buttons});
}

namespace {

// A message broken into lines by its author is shown with those lines: the box is made wide
// enough for the longest one instead of wrapping it again (which left a word or two alone on a
// line). Only up to most of the screen's width; beyond that the box wraps as usual.
void setMessageText(QMessageBox& box, const QString& text)
{
    // The texts break their lines with CR, as they were written, or with LF.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // The alternation tries "\r\n" first at each position, so "a\r\nb" gives two lines, not two
    // lines with an empty one between them.
    const QStringList lines = text.split(breaks);
    // Messages quote file names and user text, which are never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(lines.join(QLatin1Char('\n')));
    // A screen reader reads the box's description when it appears, with the same lines.
    box.setAccessibleDescription(box.text());
    // The label is found by Qt's internal object name. If it is absent, or the text has a single
    // line, no minimum width is set and the box wraps as usual.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || lines.size() < 2)
        return;
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // At most nine tenths of the available width: a screen 1920 pixels wide gives 1728. Without
    // any screen, 1000 is used.
    const int limit = screen ? screen->availableGeometry().width() * 9 / 10 : 1000;
    // A widest line of 600 pixels asks for 604; a widest line of 2000 on that screen is capped at
    // 1728.
    label->setMinimumWidth(std::min(widest + 4, limit));
}

using MadeButtons = QList<QPair<QAbstractButton*, Answer>>;

// Title, text, icon and the request's buttons with their Polish captions.
MadeButtons fillMessageBox(QMessageBox& box, const MessageRequest& r)
{
    box.setWindowTitle(r.title);
    setMessageText(box, r.text);
    switch (r.icon) {
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: break;
    }
    // Buttons are added in this table's order. Each entry carries the role that Qt uses to place
    // and treat it.
    static const struct {
        Answer answer;
        const char* caption;
        QMessageBox::ButtonRole role;
    } buttons[] = {
        {Answer::Yes, "&Tak", QMessageBox::YesRole},
        {Answer::YesToAll, "Tak na &wszystkie", QMessageBox::YesRole},
        {Answer::No, "&Nie", QMessageBox::NoRole},
        {Answer::NoToAll, "Nie na wszystkie", QMessageBox::NoRole},
        {Answer::Ok, "OK", QMessageBox::AcceptRole},
        {Answer::Abort, "&Przerwij", QMessageBox::RejectRole},
        {Answer::Retry, "&Ponów", QMessageBox::AcceptRole},
        {Answer::Ignore, "&Ignoruj", QMessageBox::AcceptRole},
        {Answer::Cancel, "Anuluj", QMessageBox::RejectRole},
    };
    MadeButtons made;
    for (const auto& b : buttons) {
        // Only bits set in the request become buttons: Yes|No|Cancel = 4|8|2 = 14 gives Tak, Nie
        // and Anuluj.
        if (!(r.buttons & static_cast<unsigned>(b.answer)))
            continue;
        QPushButton* button = box.addButton(QString::fromUtf8(b.caption), b.role);
        made.append({button, b.answer});
        if (b.answer == r.defaultButton)
            box.setDefaultButton(button);
        // Escape picks Cancel when it is offered, otherwise No, or OK when OK is the only button.
        // Yes|No escapes to Nie, Yes|No|Cancel to Anuluj, and a lone Yes has no escape button.
        if (b.answer == Answer::Cancel || (b.answer == Answer::No && !(r.buttons & unsigned(Answer::Cancel))) ||
            (b.answer == Answer::Ok && r.buttons == unsigned(Answer::Ok)))
            box.setEscapeButton(button);
    }
    return made;
}

Answer answerOf(const QMessageBox& box, const MadeButtons& made, const MessageRequest& r)
{
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button)
            return answer;
    // When no made button was clicked, the answer is Cancel if it was offered and None otherwise.
    return r.buttons & unsigned(Answer::Cancel) ? Answer::Cancel : Answer::None;
}

// Typing that reaches a waiting question (the window manager or a click gave it the keyboard)
// goes on into the window behind it, which takes the keyboard back: the box would read a space
// or a button's letter as its answer. Enter, Escape, Tab and Alt+letter still answer it.
class TypingGoesBehind : public QObject {
public:
    // Parented to the box, so it lives and dies with it. The buttons are filtered too, because a
    // key press goes to the focused button rather than the box.
    TypingGoesBehind(QMessageBox* box, QWidget* behind) : QObject(box), m_behind(behind)
    {
        box->installEventFilter(this);
        for (QAbstractButton* button : box->buttons())
            button->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once the window behind is gone, the pointer is null and the box handles every key
        // itself.
        if (event->type() != QEvent::KeyPress || !m_behind)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Empty or non-printing text and Ctrl, Alt or Meta combinations pass through to the box;
        // Shift with a letter still counts as typing.
        if (key->text().isEmpty() || !key->text().at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QWidget* window = m_behind->window();
        // The key goes to the focused widget of the window behind, or to the window itself.
        // Returning true keeps the box from reading it as an answer.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        window->activateWindow();
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(target, &typed);
        return true;
    }

private:
    QPointer<QWidget> m_behind;
};

// The application's implementation: Qt's own dialogs with Polish button captions.
class QtDialogs final : public Dialogs {
public:
    Answer message(QWidget* parent, const MessageRequest& r) override
    {
        // The box lives on the stack and exec() blocks until it is answered, so the button
        // pointers in `made` are still valid when answerOf() reads them.
        QMessageBox box(parent);
        const auto made = fillMessageBox(box, r);
        box.exec();
        return answerOf(box, made, r);
    }

    void ask(QWidget* parent, const MessageRequest& r, std::function<void(Answer)> answered) override
    {
        // Modeless and shown without taking the keyboard: typing goes on into the window while
        // the question waits for its answer.
        auto* box = new QMessageBox(parent);
        // The box frees itself once closed. Because the connection uses the box as its context,
        // the handler goes with it, and a parent that dies first takes the box along, so
        // `answered` never runs.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowModality(Qt::NonModal);
        const auto made = fillMessageBox(*box, r);
        // With no parent, there is no window to pass typing to, and the box keeps every key.
        if (parent)
            new TypingGoesBehind(box, parent);
        QObject::connect(box, &QMessageBox::finished, box,
            [box, made, r, answered = std::move(answered)] { answered(answerOf(*box, made, r)); });
        box->show();
    }

    std::optional<QString> input(QWidget* parent, const InputRequest& r) override
    {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(r.title);
        dialog.setLabelText(r.label);
        dialog.setTextValue(r.text);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Anuluj"));
        // Rejecting gives nullopt, while accepting an empty field gives an empty string, so
        // callers can tell cancelling from clearing.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    FileDialogResult file(QWidget* parent, const FileDialogRequest& r) override
    {
        QFileDialog dialog(parent, r.title, r.directory, r.filter);
        // The side bar and the grid layout reached below are parts of Qt's own widget dialog,
        // which this option selects.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        switch (r.mode) {
        case FileDialogMode::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
        case FileDialogMode::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
        case FileDialogMode::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // Otherwise the user would be asked twice.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, r.ownReplaceQuestion);
            break;
        case FileDialogMode::Directory:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            break;
        }
        if (!r.selectedFilter.isEmpty())
            dialog.selectNameFilter(r.selectedFilter);
        if (!r.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(r.defaultSuffix);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        if (!r.sidebar.isEmpty()) {
            // The dialog's own places stay first. The names apply to the rows after them: with 3
            // own places and 2 names, rows 3 and 4 get the captions. Names beyond the model's rows
            // are skipped.
            const QList<QUrl> own = dialog.sidebarUrls();
            dialog.setSidebarUrls(own + r.sidebar);
            // Extra places carry the captions they were given instead of their folder names.
            if (auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar")); side && side->model())
                for (int i = 0; i < r.sidebarNames.size() && own.size() + i < side->model()->rowCount(); ++i)
                    side->model()->setData(side->model()->index(static_cast<int>(own.size()) + i, 0),
                                           r.sidebarNames.at(i), Qt::DisplayRole);
        }
        QComboBox* choices = nullptr;
        if (!r.choices.isEmpty()) {
            // When the layout is not a grid, no list is added and the result's choice stays 0.
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                choices = new QComboBox(&dialog);
                choices->addItems(r.choices);
                auto* label = new QLabel(r.choiceLabel, &dialog);
                label->setBuddy(choices);
                // The label and the list take a new bottom row, side by side.
                const int row = grid->rowCount();
                grid->addWidget(label, row, 0);
                grid->addWidget(choices, row, 1);
            }
        }
        QCheckBox* readOnly = nullptr;
        if (r.readOnlyCheckBox) {
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                readOnly = new QCheckBox(QStringLiteral("Otwórz tylko do odczytu"), &dialog);
                // A column span of -1 stretches the check box to the last column.
                grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
            }
        }
        FileDialogResult result;
        result.accepted = dialog.exec() == QDialog::Accepted;
        if (result.accepted) {
            result.files = dialog.selectedFiles();
            result.selectedFilter = dialog.selectedNameFilter();
            // These fields are filled only on accept. Without a check box, readOnly is false, and
            // without a list, choice is 0.
            result.readOnly = readOnly && readOnly->isChecked();
            result.choice = choices ? choices->currentIndex() : 0;
        }
        return result;
    }

    std::optional<QColor> colour(QWidget* parent, const QColor& initial, const QString& title) override
    {
        // An invalid colour is how Qt reports a cancelled dialog.
        const QColor c = QColorDialog::getColor(initial, parent, title);
        if (!c.isValid())
            return std::nullopt;
        return c;
    }

    std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) override
    {
        bool ok = false;
        // `ok` stays false when the user cancels, whatever font comes back.
        const QFont f = QFontDialog::getFont(&ok, initial, parent, title);
        if (!ok)
            return std::nullopt;
        return f;
    }

    void beep() override { QApplication::beep(); }
};

// A single slot that starts null; dialogs() and setDialogs() both read and write it through this
// reference.
Dialogs*& current()
{
    static Dialogs* service = nullptr;
    return service;
}

}  // namespace

Dialogs& dialogs()
{
    // With no service installed, a function-local QtDialogs is installed on first use and kept for
    // the rest of the run.
    if (!current()) {
        static QtDialogs qt;
        current() = &qt;
    }
    return *current();
}

// Only the pointer is stored, without taking ownership, so the service must stay alive while it is
// installed.
void setDialogs(Dialogs* service)
{
    current() = service;
}

}  // namespace kalmo
