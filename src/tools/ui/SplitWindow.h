#pragma once
// "Podziel plik na ..." (Tf_PodzielPlik): shows the text to split, computes the pieces with
// split::byString / split::byCount, shows each piece on its own light colour, and saves the pieces
// with split::savePieces. Created for one use and shown modally; the main window is disabled
// while it is open. The two line views are model views, so a million lines stay usable.

#include "tools/TextSplitter.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace kalmo
{

class MainWindow;

/// The lines of the text, optionally each on the colour of its piece.
class SplitLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setLines(const QStringList& lines);
    void setPieces(const split::Boundaries& boundaries, const std::vector<QColor>& colours);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// The piece a line belongs to (0-based), or -1 without pieces.
    int pieceOf(int line) const;

private:
    QStringList m_lines;
    split::Boundaries m_boundaries;
    std::vector<QColor> m_colours;
};

class SplitWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SplitWindow(MainWindow& window);

    /// Dzielenieplikw1Click: the column-selection question, then the window for one modal use.
    static void run(MainWindow& window);

    /// "Dziel": computes the pieces and shows the proposal.
    void splitText();
    /// "Powrót": back to the split options.
    void back();
    /// "Zapisz pliki ...".
    void save();

    const split::Boundaries& boundaries() const { return m_boundaries; }
    const SplitLinesModel& proposal() const { return m_proposal; }
    QString statusText(int panel) const;
    /// A random light colour: "#" and six digits each drawn from B..F.
    static QColor pieceColour();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitBothStates();
    void build();
    QWidget* buildSplitOptions();
    QWidget* buildSaveOptions();
    void updateSplitEnabling();
    void updateSaveEnabling();
    void checkPrefix();
    void checkExtension();
    /// Slides the content view shut and the proposal open (or back).
    void slide(bool toProposal);

    MainWindow& m_window;
    QStringList m_lines;
    split::Boundaries m_boundaries;
    SplitLinesModel m_content;
    SplitLinesModel m_proposal;

    QGroupBox* m_contentGroup = nullptr;
    QGroupBox* m_proposalGroup = nullptr;
    QGroupBox* m_splitGroup = nullptr;
    QGroupBox* m_saveGroup = nullptr;
    QListView* m_proposalView = nullptr;
    QRadioButton* m_byString = nullptr;
    QRadioButton* m_byCount = nullptr;
    QLineEdit* m_pattern = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QSpinBox* m_count = nullptr;
    QLabel* m_countWord = nullptr;
    QCheckBox* m_ignoreEmpty = nullptr;
    QRadioButton* m_sameFolder = nullptr;
    QRadioButton* m_chosenFolder = nullptr;
    QLineEdit* m_folder = nullptr;
    QRadioButton* m_iterative = nullptr;
    QRadioButton* m_firstLine = nullptr;
    QLineEdit* m_prefix = nullptr;
    QSpinBox* m_firstNumber = nullptr;
    QSpinBox* m_increment = nullptr;
    QRadioButton* m_sameExtension = nullptr;
    QRadioButton* m_otherExtension = nullptr;
    QComboBox* m_extension = nullptr;
    QToolButton* m_split = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_saveButton = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_panels[3] = {};
    bool m_checking = false;
};

} // namespace kalmo
