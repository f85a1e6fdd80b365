#pragma once
// "Właściwości pliku PDF" (Tf_WlasciwosciPDF): the document information, viewer settings,
// header and footer choices and margins of the PDF export. Opened by the PDF window, which it
// disables while open; OK stores every field in the settings it was given.

#include "output/PdfWriter.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace kalmo
{

class PdfPropertiesWindow : public QDialog
{
    Q_OBJECT
public:
    PdfPropertiesWindow(pdf::DocumentSettings& settings, QWidget* parent);

    /// Fills the fields for a page of this size: the header and footer choices go back to their
    /// defaults, the creation date and time to now, the margins' maxima follow the page.
    void prepare(const pdf::PageDimensions& page, const QString& fileName);
    /// OK: stores every field and closes.
    void accept() override;

private:
    void build();

    pdf::DocumentSettings& m_settings;
    QLineEdit* m_author;
    QLineEdit* m_subject;
    QLineEdit* m_title;
    QLineEdit* m_creator;
    QLineEdit* m_keywords;
    QDateEdit* m_date;
    QTimeEdit* m_time;
    std::array<QCheckBox*, 4> m_viewer {};
    std::array<QRadioButton*, 4> m_pageLayout {};
    std::array<QRadioButton*, 4> m_pageMode {};
    std::array<QComboBox*, 6> m_labels {};
    std::array<QSpinBox*, 4> m_margins {}; // top, left, bottom, right
};

} // namespace kalmo
