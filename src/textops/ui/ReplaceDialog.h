#pragma once
// The replace dialog (TTextReplaceDialog, "Zmień tekst"): the find dialog with a replacement field.

#include "textops/ui/FindDialog.h"

namespace kalmo {

class ReplaceDialog : public FindDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget* parent);

    QString replaceText() const;
    void setReplaceText(const QString& text);
    QString replaceHistory() const;
    void setReplaceHistory(const QString& history);

protected:
    void rememberTexts() override;

private:
    QComboBox* m_replaceText;
};

}  // namespace kalmo
