#pragma once
// The page-setup dialog `TPageSetupDlg` ("Ustawienia strony"): margins and printing switches on
// its first page, header and footer boxes with their appearance on the second. It edits a print
// job's settings: load() fills every control from them, store() writes them back. Created once
// by the print feature and kept for the run.

#include "output/PageSetup.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;

namespace kalmo::output
{

class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(QWidget* parent);

    /// Fills every control from the job and selects a page (0 margins, 1 header and footer).
    void load(const PrintSettings& job, int page);
    /// Writes the controls into the job, in the dialog's order; a field that is not a number
    /// stops the margins there with a message.
    void store(PrintSettings& job);

    /// Runs for "Podgląd wydruku": the owner stores the dialog into its job and shows the preview.
    std::function<void()> onPreview;

    QLineEdit* field(MarginField f) const { return m_fields[static_cast<int>(f)]; }
    QComboBox* units() const { return m_units; }
    QTabWidget* pages() const { return m_pages; }
    QTextEdit* box(bool header, ItemAlignment alignment) const;
    QAction* action(const QString& name) const;
    /// "Przywróć domyślne" on the page that is showing.
    void restoreDefaults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Band {
        std::array<QTextEdit*, 3> boxes {}; // by ItemAlignment code: left, right, centre
        QCheckBox* line = nullptr;
        QCheckBox* box = nullptr;
        QCheckBox* shadow = nullptr;
        QCheckBox* mirror = nullptr;
        QColor lineColour;
        QColor shadedColour;
        QLabel* lineSwatch = nullptr;
        QLabel* shadedSwatch = nullptr;
    };

    QWidget* buildMarginsPage();
    QWidget* buildHeaderFooterPage();
    QWidget* buildBand(Band& band, bool header);
    void fieldEdited(MarginField f);
    void unitChosen(int index);
    /// Reads the fields, in the unit `margins` has, in the store order; stops at a field that is
    /// not a number, with the message and the focus on it, and returns false.
    bool readFields(PrintMargins& margins);
    void writeFields(const PrintMargins& margins);
    void loadBand(Band& band, HeaderFooter source);
    void storeBand(const Band& band, HeaderFooter& target) const;
    void setSwatch(QLabel* swatch, const QColor& colour);
    void updateActions();
    void insertMacro(const QString& macro);
    void applyToCaretLine(const std::function<void(QTextEdit*, QTextCharFormat&)>& change);

    QTabWidget* m_pages = nullptr;
    QComboBox* m_units = nullptr;
    std::array<QLineEdit*, kMarginFieldCount> m_fields {};
    QCheckBox* m_mirrorMargins = nullptr;
    QCheckBox* m_highlight = nullptr;
    QCheckBox* m_lineNumbers = nullptr;
    QCheckBox* m_lineNumbersInMargin = nullptr;
    QCheckBox* m_colours = nullptr;
    QCheckBox* m_wrap = nullptr;
    Band m_header;
    Band m_footer;
    QList<QAction*> m_actions;
    PrintMargins m_scratch; // converts the fields when the unit changes
    QPointer<QTextEdit> m_lastBox; // the header or footer box that last had the focus
};

} // namespace kalmo::output
