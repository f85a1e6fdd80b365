#pragma once
// The hyperlink dialog (Tf_Hiperlacze): a link type and an address, inserted as one text.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kalmo {

class HyperlinkDialog : public QDialog {
    Q_OBJECT
public:
    explicit HyperlinkDialog(QWidget* parent);

    /// The text to insert (valid after OK).
    QString link() const;

private:
    QComboBox* m_type;
    QLineEdit* m_address;
    QPushButton* m_ok;
};

}  // namespace kalmo
