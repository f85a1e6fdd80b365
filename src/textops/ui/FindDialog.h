#pragma once
// The find dialog (TTextSearchDialog, "Znajdź tekst") and its replace variant. Created for one
// use by the search commands; they preset it from the run's SearchSettings and read it back after
// OK. On OK every non-empty text field moves its text to the top of its history.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kalmo {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent);

    bool backwards() const;
    void setBackwards(bool backwards);
    bool matchCase() const;
    void setMatchCase(bool on);
    bool wholeWords() const;
    void setWholeWords(bool on);
    bool fromCaret() const;
    bool selectionOnly() const;
    /// Selects "Z&aznaczenie" or "&Cały tekst".
    void setSelectionOnly(bool on);
    bool regularExpression() const;
    QString searchText() const;
    void setSearchText(const QString& text);
    QString searchHistory() const;
    /// Replaces the drop-down list; the text set before stays in the edit field.
    void setSearchHistory(const QString& history);

    void done(int result) override;

protected:
    /// Where a derived dialog adds rows below the search text.
    QGridLayout* fieldsLayout() const { return m_fields; }
    QComboBox* searchField() const { return m_searchText; }
    virtual void rememberTexts();

private:
    QComboBox* m_searchText;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWords;
    QCheckBox* m_regex;
    QCheckBox* m_fromCursor;    // hidden: mirrors the start radio buttons
    QCheckBox* m_selectedOnly;  // hidden: mirrors the scope radio buttons
    QRadioButton* m_forward;
    QRadioButton* m_backward;
    QRadioButton* m_wholeText;
    QRadioButton* m_selection;
    QRadioButton* m_fromCaretButton;
    QRadioButton* m_entireScope;
    QGridLayout* m_fields;
};

/// An editable drop-down of earlier texts whose completion never changes what the user typed.
QComboBox* historyComboBox(const QString& objectName, QWidget* parent);
/// A drop-down's entries as the CR LF history text, and back.
QString comboHistory(const QComboBox* box);
void setComboHistory(QComboBox* box, const QString& history);
/// The OK step of one field: its text moves to the top of its list.
void rememberComboText(QComboBox* box);

}  // namespace kalmo
