/*
 * Extends FindDialog with a second history combo box for the replacement text, placed in the
 * inherited fields grid. Its accessors mirror the search field's accessors, and rememberTexts()
 * stores the entries of both combo boxes.
 */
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
    m_replaceText = historyComboBox(QStringLiteral("cbReplaceText"), this);
    label->setBuddy(m_replaceText);
    // The label goes in row 1, column 0 of the inherited fields grid, and the combo box goes in
    // row 1, column 1.
    fieldsLayout()->addWidget(label, 1, 0);
    fieldsLayout()->addWidget(m_replaceText, 1, 1);
    // Tab goes from the search text to the replacement, as they stand, before the options.
    setTabOrder(searchField(), m_replaceText);
}

QString ReplaceDialog::replaceText() const { return m_replaceText->currentText(); }
void ReplaceDialog::setReplaceText(const QString& text) { m_replaceText->setEditText(text); }
QString ReplaceDialog::replaceHistory() const { return comboHistory(m_replaceText); }
void ReplaceDialog::setReplaceHistory(const QString& history) { setComboHistory(m_replaceText, history); }

void ReplaceDialog::rememberTexts()
{
    // The base class runs first, so the search text is remembered before the replacement text.
    FindDialog::rememberTexts();
    rememberComboText(m_replaceText);
}

}  // namespace kalmo
