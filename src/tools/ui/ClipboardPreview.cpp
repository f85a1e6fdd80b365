/*
 * Shows a read-only copy of the clipboard text in a tool window kept on top. showClipboard fills
 * the box, places the window at the top right, shows it, activates it and gives OK the focus, then
 * places it once more after 100 ms, once its frame is known.
 */
#include "tools/ui/ClipboardPreview.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace kalmo
{

ClipboardPreview::ClipboardPreview(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Tf_PodgladSchowka"));
    setWindowTitle(QStringLiteral("Podgląd schowka"));
    auto* caption = new QLabel(QStringLiteral("   Aktualnie w schowku znajduje się:"), this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Memo1"));
    caption->setBuddy(m_text);
    m_text->setAccessibleName(QStringLiteral("Zawartość schowka"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_text, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addStretch();
    layout->addLayout(row);
    resize(360, 300);
}

void ClipboardPreview::showClipboard()
{
    m_text->clear();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may have no data or only non-text data; both, like empty text, show the
    // placeholder line.
    const QString text = data && data->hasText() ? data->text() : QString();
    m_text->setPlainText(text.isEmpty() ? QStringLiteral("(w schowku nie ma nic)") : text);
    // The window is placed before showing so it does not flash elsewhere, then placed again below
    // once framed.
    place();
    show();
    raise();
    // The OK button takes the focus, and with it Esc, only in the active window.
    activateWindow();
    m_ok->setFocus();
    // The frame's size is known only once the window manager has framed the window.
    QTimer::singleShot(100, this, [this] {
        // Skipped if the window was closed within the delay.
        if (isVisible())
            place();
    });
}

void ClipboardPreview::place()
{
    const QRect area = (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
    move(area.width() - frameGeometry().width() - 10, 10);
}

void ClipboardPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing, not only showClipboard, gives OK the focus so that Enter and Esc close the
    // window.
    m_ok->setFocus();
}

} // namespace kalmo
