#include "textops/ui/ReplaceDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace kalmo {

ReplaceDialog::ReplaceDialog(QWidget* parent) : FindDialog(parent)
{
    setObjectName(QStringLiteral("TTextReplaceDialog"));
    setWindowTitle(QStringLiteral("Zmień tekst"));
    auto* label = new QLabel(QStringLiteral("Zamień &na:"), this);
    label->setObjectName(QStringLiteral("Label2"));
    m_replaceText = new QComboBox(this);
    m_replaceText->setObjectName(QStringLiteral("cbReplaceText"));
    m_replaceText->setEditable(true);
    m_replaceText->setInsertPolicy(QComboBox::NoInsert);
    label->setBuddy(m_replaceText);
    fieldsLayout()->addWidget(label, 1, 0);
    fieldsLayout()->addWidget(m_replaceText, 1, 1);
}

QString ReplaceDialog::replaceText() const { return m_replaceText->currentText(); }
void ReplaceDialog::setReplaceText(const QString& text) { m_replaceText->setEditText(text); }
QString ReplaceDialog::replaceHistory() const { return comboHistory(m_replaceText); }
void ReplaceDialog::setReplaceHistory(const QString& history) { setComboHistory(m_replaceText, history); }

void ReplaceDialog::rememberTexts()
{
    FindDialog::rememberTexts();
    rememberComboText(m_replaceText);
}

}  // namespace kalmo
