#pragma once
// The sending window (Tf_EMail, "Wyślij e-mail'a do ..."): one per main window, refilled by each
// way in (MailCommands). Sending runs on a worker thread; meanwhile every control is disabled and
// the caption turns a small wheel, and the window cannot be closed.

#include "output/MailDrafts.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace kalmo
{

class BackgroundTransfer;
struct TransferResult;
class MainWindow;

class EMailWindow : public QDialog
{
    Q_OBJECT
public:
    explicit EMailWindow(MainWindow& window);

    /// The window of a main window, made on first use.
    static EMailWindow& of(MainWindow& window);

    /// Fills the fields from the draft (contacts offered in "&Do:") and shows the window modally.
    void open(const MailDraft& draft, const QStringList& contacts);

    /// "&Wyślij": the checks, then the transfer.
    void send();
    bool isSending() const;

    static QString caption() { return QStringLiteral("Wyślij e-mail'a do ..."); }

    QComboBox* recipients() const { return m_to; }
    QLineEdit* subject() const { return m_subject; }
    QLineEdit* attachment() const { return m_attachment; }
    QPlainTextEdit* body() const { return m_body; }

Q_SIGNALS:
    /// A send ended (after its message box).
    void sendFinished(bool ok);

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void recipientTyped(const QString& text);
    void browse();
    void finished(const TransferResult& result, const QStringList& to, const QString& attachment);
    void setBusy(bool busy);

    MainWindow& m_window;
    QComboBox* m_from;
    QComboBox* m_to;
    QLineEdit* m_subject;
    QLineEdit* m_attachment;
    QToolButton* m_browse;
    QPlainTextEdit* m_body;
    QPushButton* m_send;
    QPushButton* m_cancel;
    QList<QWidget*> m_controls;
    QTimer* m_wheel;
    int m_wheelStep = 0;
    BackgroundTransfer* m_transfer;
    bool m_refilling = false;
};

} // namespace kalmo
