/*
 * Builds and drives the mail-sending dialog. of() finds or creates the single child of a main
 * window named Tf_EMail, and open() refills every field from a draft. send() validates the fields,
 * reads the password asynchronously, then runs sendMail in a BackgroundTransfer whose finished
 * signal leads to finished(). setBusy(true) and setBusy(false) bracket each transfer: they disable
 * and re-enable everything in m_controls and start and stop the caption wheel. While a transfer
 * runs, reject and closeEvent refuse to close the window. m_refilling keeps recipientTyped from
 * reacting to edits the code makes itself.
 */
#include "output/ui/EMailWindow.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "output/CurlTransfer.h"
#include "output/SmtpClient.h"
#include "platform/Secrets.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "sidepanel/Contacts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace kalmo
{

namespace
{
// The buddy lets the label's '&' mnemonic move focus to its field.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}
} // namespace

EMailWindow::EMailWindow(MainWindow& window)
    : QDialog(&window, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_EMail"));
    setWindowTitle(caption());
    setWindowModality(Qt::ApplicationModal);

    m_from = new QComboBox(this);
    m_from->setObjectName(QStringLiteral("cb_Od"));
    m_to = new QComboBox(this);
    m_to->setObjectName(QStringLiteral("cb_Kontakty"));
    m_to->setEditable(true);
    // Typed addresses are not added as items of the list.
    m_to->setInsertPolicy(QComboBox::NoInsert);
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("e_Temat"));
    m_attachment = new QLineEdit(this);
    m_attachment->setObjectName(QStringLiteral("f_ZalacznikDir"));
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setAccessibleName(QStringLiteral("Wybierz załącznik"));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("m_ZawartoscEMaila"));
    m_body->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_send = new QPushButton(QStringLiteral("&Wyślij"), this);
    m_send->setObjectName(QStringLiteral("bb_Wyslij"));
    m_cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("bb_Anuluj"));
    // With autoDefault off, neither button becomes the dialog's default, so pressing Enter in a
    // field does not send or cancel.
    m_send->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(m_attachment, 1);
    attachmentRow->addWidget(m_browse);
    const QList<QPair<QString, QWidget*>> rows = { { QStringLiteral("&Od:"), m_from }, { QStringLiteral("&Do:"), m_to },
        { QStringLiteral("&Temat:"), m_subject }, { QStringLiteral("Dołą&cz:"), m_attachment } };
    int row = 0;
    for (const auto& [text, field] : rows) {
        QLabel* l = label(text, field, this);
        grid->addWidget(l, row, 0);
        // The attachment field shares column 1 with its browse button.
        if (field == m_attachment)
            grid->addLayout(attachmentRow, row, 1);
        else
            grid->addWidget(field, row, 1);
        // Labels and fields are collected so that setBusy can disable them all at once.
        m_controls << l << field;
        ++row;
    }
    QLabel* bodyLabel = label(QStringLiteral("&Zawartość:"), m_body, this);
    grid->addWidget(bodyLabel, row++, 0, 1, 2);
    grid->addWidget(m_body, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // After the four field rows, row is 4: the body label goes in row 4, the body in row 5 and the
    // buttons in row 6. So row - 1 is the body's row, which takes the spare height.
    grid->setRowStretch(row - 1, 1);
    m_controls << m_browse << bodyLabel << m_body << m_send << m_cancel;
    setFixedSize(560, 460);

    m_wheel = new QTimer(this);
    m_wheel->setInterval(200);
    connect(m_wheel, &QTimer::timeout, this, [this] {
        // The wheel has four frames, and the step goes 1, 2, 3, 0 and so on. The timer runs only
        // between setBusy(true) and setBusy(false), so the title's last character is the wheel
        // slot of the busy caption.
        static const QString wheel = QStringLiteral("-\\|/");
        m_wheelStep = (m_wheelStep + 1) % wheel.size();
        QString title = windowTitle();
        title.back() = wheel.at(m_wheelStep);
        setWindowTitle(title);
    });
    m_transfer = new BackgroundTransfer(this);

    connect(m_to, &QComboBox::editTextChanged, this, &EMailWindow::recipientTyped);
    connect(m_browse, &QToolButton::clicked, this, &EMailWindow::browse);
    connect(m_send, &QPushButton::clicked, this, &EMailWindow::send);
    connect(m_cancel, &QPushButton::clicked, this, &EMailWindow::reject);
}

EMailWindow& EMailWindow::of(MainWindow& window)
{
    // The window is created with the main window as its parent and carries this object name, so
    // later calls find the same instance.
    auto* existing = window.findChild<EMailWindow*>(QStringLiteral("Tf_EMail"), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new EMailWindow(window);
}

void EMailWindow::open(const MailDraft& draft, const QStringList& contacts)
{
    // The clear and setEditText calls below emit editTextChanged, and this flag makes
    // recipientTyped ignore them.
    m_refilling = true;
    // CRLF line ends become LF before the text goes into the plain-text editor.
    m_body->setPlainText(QString(draft.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_from->clear();
    m_from->addItem(Settings::text(QStringLiteral("Options.Email")));
    m_from->setCurrentIndex(0);
    m_to->clear();
    if (draft.fixedRecipient) {
        m_to->setEditable(false);
        m_to->addItem(draft.to);
        m_to->setCurrentIndex(0);
    } else {
        m_to->setEditable(true);
        m_to->addItems(contacts);
        // The index is -1 when the draft has no address or the address is not among the contacts.
        // setEditText still puts the draft's text in the field.
        const int index = draft.to.isEmpty() ? -1 : m_to->findText(draft.to);
        m_to->setCurrentIndex(index);
        m_to->setEditText(draft.to);
    }
    m_attachment->setText(draft.attachment);
    m_subject->setText(draft.subject);
    m_refilling = false;
    show();
    raise();
    activateWindow();
}

void EMailWindow::recipientTyped(const QString& text)
{
    // The check applies only to text the user types into the editable field. contactTextAllowed
    // decides which text is accepted.
    if (m_refilling || !m_to->isEditable() || contactTextAllowed(text))
        return;
    dialogs().error(this,
        QStringLiteral("Podany adres e-mail zawiera nieprawidłowy znak(i).\rPoprawny adres "
                       "zawiera litery od 'a' do 'z' (bez polskich znaków) oraz cyfry od "
                       "'0' do '9' a także znaki '-', '_' i '@'."));
    // The flag is raised again so that the clear's own editTextChanged does not come back here.
    m_refilling = true;
    m_to->clear();
    m_to->clearEditText();
    m_refilling = false;
}

void EMailWindow::browse()
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.directory = QFileInfo(m_attachment->text()).absolutePath();
    const FileDialogResult chosen = dialogs().file(this, request);
    if (chosen.accepted && !chosen.files.isEmpty())
        m_attachment->setText(chosen.files.first());
}

bool EMailWindow::isSending() const
{
    return m_transfer->isRunning();
}

void EMailWindow::setBusy(bool busy)
{
    for (QWidget* w : std::as_const(m_controls))
        w->setEnabled(!busy);
    if (busy) {
        m_wheelStep = 0;
        setWindowTitle(QStringLiteral("Trwa wysyłanie e-maila, proszę czekać ...  -"));
        m_wheel->start();
    } else {
        m_wheel->stop();
        setWindowTitle(caption());
    }
}

void EMailWindow::send()
{
    // A second click while a transfer is running is ignored.
    if (isSending())
        return;
    const QString field = m_to->currentText();
    const QString attachment = m_attachment->text();
    // The checks run before the window turns busy, so an error leaves every field editable.
    if (const QString error = mailCheckError(field, m_subject->text(), attachment); !error.isEmpty()) {
        dialogs().error(this, error);
        return;
    }
    MailMessage message;
    message.fromName = Settings::text(QStringLiteral("Options.UserName"));
    message.fromAddress = m_from->currentText();
    message.to = parseRecipients(field);
    message.subject = m_subject->text();
    message.body = m_body->toPlainText();
    message.attachmentPath = attachment;

    // The window turns busy before the password read, so the controls stay disabled while the
    // keyring may be asking its user.
    setBusy(true);
    // The password may have to come from the keyring, which may be asking its user first.
    Secrets::readAsync(Secrets::kMailPassword, this, [this, message, attachment](const Secrets::Secret& password) {
        const SmtpAccount account = smtpAccountFromSettings(password.value);
        const QStringList to = message.to;
        // Any handler left from an earlier send is removed, so each send has exactly one handler,
        // holding its own recipients and attachment.
        disconnect(m_transfer, &BackgroundTransfer::finished, this, nullptr);
        connect(m_transfer, &BackgroundTransfer::finished, this,
            [this, to, attachment](const TransferResult& r) { finished(r, to, attachment); });
        // The lambda runs on the worker thread and holds its own copies of the account and the
        // message. The transfer supplies the progress function and the abort flag.
        m_transfer->start([account, message](const ProgressFunction& progress, const std::atomic_bool& abort) {
            return sendMail(account, message, progress, abort);
        });
    });
}

void EMailWindow::finished(const TransferResult& result, const QStringList& to, const QString& attachment)
{
    if (result.ok)
        dialogs().information(this, mailSentMessage(to, attachment));
    else
        dialogs().error(this, mailFailedMessage() + QStringLiteral("\r\r") + result.error);
    // The busy state ends only after the message box call returns, and sendFinished is emitted
    // after that.
    setBusy(false);
    Q_EMIT sendFinished(result.ok);
}

void EMailWindow::reject()
{
    // While a transfer runs, Cancel and Escape do nothing.
    if (!isSending())
        QDialog::reject();
}

void EMailWindow::closeEvent(QCloseEvent* event)
{
    // The title-bar close is ignored in the same way while sending.
    if (isSending())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace kalmo
