#include "textops/ui/ConfirmReplaceDialog.h"

#include "textops/SearchSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalmo {

ConfirmReplaceDialog::ConfirmReplaceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Zastąpić zaznaczony fragment ???"));
    setFixedSize(378, 98);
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
        b->setAutoDefault(false);
        b->setDefault(d.result == Yes);
        const int result = d.result;
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

void ConfirmReplaceDialog::placeNearMatch(const QRect& window, int matchX, int lineTop, int lineBottom,
                                          const QString& searchText, const QString& replacementText)
{
    m_label->setText(confirmReplaceText(searchText, replacementText));
    move(confirmBoxPosition(window, matchX, lineTop, lineBottom, size()));
}

QString ConfirmReplaceDialog::question() const
{
    return m_label->text();
}

}  // namespace kalmo
