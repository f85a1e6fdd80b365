/*
 * Builds the per-match question box of a replace pass: a question icon, a word-wrapped label and
 * four buttons, each of which ends the dialog with its Result code. placeNearMatch puts in the
 * question, resizes the box around it and moves it next to the match; question reads the label
 * back. The box is sized once in the constructor and again on each placeNearMatch, so every new
 * question gets its own fixed size.
 */
#include "textops/ui/ConfirmReplaceDialog.h"

#include "textops/SearchSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace kalmo {

ConfirmReplaceDialog::ConfirmReplaceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Zastąpić zaznaczony fragment ???"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblConfirmation"));
    m_label->setWordWrap(true);
    top->addWidget(icon);
    top->addWidget(m_label, 1);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        Result result;
    } defs[] = {
        {"btnReplace", "&Tak", Yes},
        {"btnReplaceAll", "Tak na &wszystkie", YesToAll},
        {"btnSkip", "&Nie", No},
        {"btnCancel", "Anuluj", Cancel},
    };
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.caption), this);
        b->setObjectName(QString::fromLatin1(d.name));
        // With auto-default off on every button and only "&Tak" marked default, Enter always
        // answers Yes, whichever button has the focus.
        b->setAutoDefault(false);
        b->setDefault(d.result == Yes);
        // done() takes an int, so the code is copied out of the enum; exec() then returns 0 to 3.
        // Escape rejects with 0, which is the same value as Cancel.
        const int result = d.result;
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    fitContents();
}

void ConfirmReplaceDialog::fitContents()
{
    // A fixed border sized by its contents: the design's 378 x 98 client area, larger where the
    // buttons' captions or the question need it.
    const int width = std::max(378, layout()->totalSizeHint().width());
    // The wrapped label makes the height depend on the width, so a long question makes the box
    // taller at the chosen width rather than wider.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    setFixedSize(width, std::max(98, height));
}

void ConfirmReplaceDialog::placeNearMatch(const QRect& window, int matchX, int lineTop, int lineBottom,
                                          const QString& searchText, const QString& replacementText)
{
    m_label->setText(confirmReplaceText(searchText, replacementText));
    // The size is worked out again for the new text before positioning, because confirmBoxPosition
    // is given the box's final size.
    fitContents();
    move(confirmBoxPosition(window, matchX, lineTop, lineBottom, size()));
}

QString ConfirmReplaceDialog::question() const
{
    return m_label->text();
}

}  // namespace kalmo
