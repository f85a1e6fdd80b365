/*
 * Splits the editor's lines, or the selected text, into pieces and saves each piece as its own
 * file. The window first shows the content and the split options. splitText asks split::byString
 * or split::byCount for the boundaries, fills the proposal model with the same lines coloured by
 * piece, and slides over to the save options; back returns to the first state. SplitLinesModel
 * serves both list views: it holds the lines and, for the proposal, the boundaries and one colour
 * per piece. save gathers the options into split::SaveOptions and lets split::savePieces write the
 * files, showing progress in the title and asking before each overwrite.
 */
#include "tools/ui/SplitWindow.h"

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "core/LineBreaks.h"
#include "documents/ui/DocumentController.h"
#include "tools/ui/ToolWindowHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace kalmo
{

namespace
{

// The note keeps its \r\n breaks; the label that shows it removes the \r characters.
const QString kNamingNote = QStringLiteral(
    "Nazwa pliku nadawana jest na podstawie tekstu znajdującego się w pierwszej linii\r\nkażdego dzielonego pliku. "
    "Linie puste i początkowe spacje ignorowane są \r\nautomatycznie. W przypadku pustego fragmentu tekstu nazwa "
    "nadawana \r\njest automatycznie przez program.");

// The number of lines each list view keeps room for.
constexpr int kShownLines = 15;

QRadioButton* radio(const char* name, const char* caption, QWidget* parent)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

} // namespace

void SplitLinesModel::setLines(const QStringList& lines)
{
    // Resets the whole model because the whole list changes; the old boundaries and colours are
    // dropped, so new lines never show a stale colouring.
    beginResetModel();
    m_lines = lines;
    m_boundaries.clear();
    m_colours.clear();
    endResetModel();
}

void SplitLinesModel::setPieces(const split::Boundaries& boundaries, const std::vector<QColor>& colours)
{
    // Keeps the lines as they are, so setLines must be called first, because calling it afterwards
    // would clear the pieces.
    beginResetModel();
    m_boundaries = boundaries;
    m_colours = colours;
    endResetModel();
}

int SplitLinesModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int SplitLinesModel::pieceOf(int line) const
{
    // With fewer than two boundaries there are no pieces, so no line is coloured.
    if (m_boundaries.size() < 2)
        return -1;
    const auto it = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), line);
    return int(it - m_boundaries.begin()) - 1;
}

QVariant SplitLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.at(index.row());
    case Qt::BackgroundRole: {
        const int piece = pieceOf(index.row());
        // A line without a piece, or a piece without a colour, gets the view's default background.
        return piece >= 0 && size_t(piece) < m_colours.size() ? QVariant(m_colours[size_t(piece)]) : QVariant();
    }
    case Qt::ForegroundRole:
        // Text turns black only once there are colours, so it stays readable on the pale piece
        // backgrounds; the content view keeps its palette.
        return m_colours.empty() ? QVariant() : QVariant(QColor(Qt::black));
    default:
        return {};
    }
}

void SplitWindow::run(MainWindow& window)
{
    // When leaveColumnSelection returns false, nothing opens.
    if (!leaveColumnSelection(window, QStringLiteral("Dzielenie plików")))
        return;
    window.setEnabled(false);
    {
        SplitWindow dialog(window);
        dialog.exec();
    }
    window.setEnabled(true);
}

SplitWindow::SplitWindow(MainWindow& window)
    : QDialog(nullptr)
    , m_window(window)
    , m_content(this)
    , m_proposal(this)
{
    setObjectName(QStringLiteral("Tf_PodzielPlik"));
    setWindowTitle(QStringLiteral("Podziel plik na ..."));
    Editor& editor = window.editor();
    // With a selection only its text is split; otherwise all of the editor's lines are.
    m_lines = editor.hasSelection() ? splitAtAnyBreak(editor.selectedText()) : editor.lines();
    m_content.setLines(m_lines);
    build();
    // Called after build, so both option groups exist to be measured.
    fitBothStates();
}

void SplitWindow::fitBothStates()
{
    // Sized once for the larger of its two states (split options, then the taller and wider save
    // options), so that "Dziel" neither widens the window nor squeezes the proposal.
    const QSize splitting = sizeHint();
    m_splitGroup->hide();
    m_saveGroup->show();
    const QSize saving = sizeHint();
    m_saveGroup->hide();
    m_splitGroup->show();
    resize(
        std::max({ 760, splitting.width(), saving.width() }), std::max({ 560, splitting.height(), saving.height() }));
}

QColor SplitWindow::pieceColour()
{
    // Each of the six hex digits is one of B to F, so every channel lies between 0xBB and 0xFF and
    // the colour is always pale enough for the black text.
    static const char kDigits[] = "BCDEF";
    QString name = QStringLiteral("#");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kDigits[QRandomGenerator::global()->bounded(5)]);
    return QColor(name);
}

void SplitWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Each button is added to the bar when it is made, so the order of the calls below is the
    // order on screen.
    const auto button = [this, bar](const char* name, const char* caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        bar->addWidget(b);
        return b;
    };
    m_split = button("sb_Dziel", "Dziel");
    m_saveButton = button("sbZapiszPliki", "Zapisz pliki ...");
    m_back = button("sb_Powrot", "Powrót");
    bar->addStretch(1);
    // Made after the stretch, so it sits at the far right.
    QToolButton* cancel = button("sb_Anuluj", "Anuluj");
    root->addLayout(bar);

    auto* views = new QHBoxLayout;
    m_contentGroup = new QGroupBox(QStringLiteral(" Zawartość pliku: "), this);
    auto* contentLayout = new QVBoxLayout(m_contentGroup);
    auto* contentView = new QListView(m_contentGroup);
    contentView->setObjectName(QStringLiteral("m_ZawartoscPliku"));
    contentView->setAccessibleName(QStringLiteral("Zawartość pliku"));
    contentView->setUniformItemSizes(true);
    contentView->setModel(&m_content);
    contentLayout->addWidget(contentView);
    m_proposalGroup = new QGroupBox(QStringLiteral(" Proponowany podział: "), this);
    auto* proposalLayout = new QVBoxLayout(m_proposalGroup);
    m_proposalView = new QListView(m_proposalGroup);
    m_proposalView->setObjectName(QStringLiteral("lb_Podzial"));
    m_proposalView->setUniformItemSizes(true);
    m_proposalView->setModel(&m_proposal);
    proposalLayout->addWidget(m_proposalView);
    // Both views keep room for a screenful of lines under the taller save options.
    for (QListView* view : { contentView, m_proposalView })
        view->setMinimumHeight(kShownLines * (view->fontMetrics().lineSpacing() + 2) + 2 * view->frameWidth());
    views->addWidget(m_contentGroup, 1);
    views->addWidget(m_proposalGroup, 1);
    root->addLayout(views, 1);

    // Both builders return a QGroupBox, so the casts hold.
    m_splitGroup = static_cast<QGroupBox*>(buildSplitOptions());
    m_saveGroup = static_cast<QGroupBox*>(buildSaveOptions());
    root->addWidget(m_splitGroup);
    root->addWidget(m_saveGroup);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    // Three panels: the line count, the split mode and the proposed number of files.
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(m_status);
        m_status->addWidget(panel, 1);
    }
    root->addWidget(m_status);

    connect(m_split, &QToolButton::clicked, this, &SplitWindow::splitText);
    connect(m_back, &QToolButton::clicked, this, &SplitWindow::back);
    connect(m_saveButton, &QToolButton::clicked, this, &SplitWindow::save);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);

    // On show: the content and the split options; the proposal, the save options, "Zapisz pliki
    // ..." and "Powrót" wait for a split.
    m_proposalGroup->hide();
    m_saveGroup->hide();
    m_saveButton->hide();
    m_back->hide();
    // Set once for the window's life, because m_lines does not change after the constructor.
    m_panels[0]->setText(QStringLiteral("Liczba linii do podziału: %1").arg(m_lines.size()));
    updateSplitEnabling();
}

QWidget* SplitWindow::buildSplitOptions()
{
    auto* group = new QGroupBox(QStringLiteral(" Opcje podziału pliku: "), this);
    auto* grid = new QGridLayout(group);
    // Neither mode is checked at first, so Dziel stays disabled until one is chosen.
    m_byString = radio("rb_PodzielWgWzorca", "&Podziel plik według ciągu znaków", group);
    m_byCount = radio("rb_PodzielWgIlosciLinii", "Pod&ziel plik według ilości linii", group);
    auto* modes = new QButtonGroup(group);
    modes->addButton(m_byString);
    modes->addButton(m_byCount);
    m_pattern = new QLineEdit(group);
    m_pattern->setObjectName(QStringLiteral("e_Wzorzec"));
    auto* patternLabel = new QLabel(QStringLiteral("&Dziel według poniższego tekstu:"), group);
    patternLabel->setBuddy(m_pattern);
    m_ignoreCase = new QCheckBox(QStringLiteral("Ign&oruj wielkość znaków"), group);
    m_ignoreCase->setObjectName(QStringLiteral("cb_IgnorujWielkoscLiter"));
    m_ignoreCase->setChecked(true);
    m_count = new QSpinBox(group);
    m_count->setObjectName(QStringLiteral("se_CoIleLini"));
    // The range starts at 1, so the count condition in updateSplitEnabling holds whenever counting
    // is chosen.
    m_count->setRange(1, 999999999);
    m_count->setValue(1);
    m_countWord = new QLabel(split::lineWord(1), group);
    auto* countLabel = new QLabel(QStringLiteral("&Dziel plik co"), group);
    countLabel->setBuddy(m_count);
    m_ignoreEmpty = new QCheckBox(QStringLiteral("Ign&oruj puste linie"), group);
    m_ignoreEmpty->setObjectName(QStringLiteral("cb_IgnorujPusteLinie"));

    grid->addWidget(m_byString, 0, 0, 1, 2);
    grid->addWidget(patternLabel, 1, 0);
    grid->addWidget(m_pattern, 2, 0);
    grid->addWidget(m_ignoreCase, 3, 0);
    grid->addWidget(m_byCount, 0, 2, 1, 2);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countLabel);
    countRow->addWidget(m_count);
    countRow->addWidget(m_countWord);
    countRow->addStretch(1);
    grid->addLayout(countRow, 1, 2, 1, 2);
    grid->addWidget(m_ignoreEmpty, 3, 2);

    connect(m_byString, &QRadioButton::toggled, this, &SplitWindow::updateSplitEnabling);
    connect(m_byCount, &QRadioButton::toggled, this, &SplitWindow::updateSplitEnabling);
    connect(m_pattern, &QLineEdit::textChanged, this, &SplitWindow::updateSplitEnabling);
    connect(m_count, &QSpinBox::valueChanged, this, [this](int n) {
        // The word after the count follows the number, as split::lineWord chooses it.
        m_countWord->setText(split::lineWord(n));
        updateSplitEnabling();
    });
    return group;
}

QWidget* SplitWindow::buildSaveOptions()
{
    auto* group = new QGroupBox(QStringLiteral(" Opcje zapisu: "), this);
    auto* layout = new QVBoxLayout(group);
    m_sameFolder = radio(
        "rb_ZapisujWTymSamymFold", "Z&apisuj pliki w tym samym folderze, z którego otworzono dzielony plik", group);
    m_chosenFolder = radio("rb_ZapisujWOkrLokalizacji", "Zapi&suj plik w określonej lokalizacji", group);
    auto* folders = new QButtonGroup(group);
    folders->addButton(m_sameFolder);
    folders->addButton(m_chosenFolder);
    m_folder = new QLineEdit(group);
    m_folder->setObjectName(QStringLiteral("de_ZapisujW"));
    auto* browse = new QToolButton(group);
    browse->setText(QStringLiteral("..."));
    layout->addWidget(m_sameFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_chosenFolder);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);

    auto* lower = new QHBoxLayout;
    auto* names = new QGroupBox(QStringLiteral(" Nazwy plików po podzieleniu: "), group);
    auto* namesGrid = new QGridLayout(names);
    m_iterative = radio("rb_NazwyIteracyjne", "&Zmieniaj nazwy iteracyjnie (stała nazwa + numer)", names);
    m_firstLine = radio("rb_NazwyPierwszaLinia", "Na&dawaj nazwę na podstawie pierwszej linii tekstu", names);
    auto* naming = new QButtonGroup(names);
    naming->addButton(m_iterative);
    naming->addButton(m_firstLine);
    m_prefix = new QLineEdit(names);
    m_prefix->setObjectName(QStringLiteral("e_NazwyPlikowPocz"));
    // The filter is parented to the field, so it is destroyed along with the field.
    m_prefix->installEventFilter(new RefusedKeysFilter(m_prefix, RefusedKeysFilter::fileNameCharacters()));
    auto* prefixLabel = new QLabel(QStringLiteral("&Nazwy pliku zaczynaj od ..."), names);
    prefixLabel->setBuddy(m_prefix);
    m_firstNumber = new QSpinBox(names);
    m_firstNumber->setObjectName(QStringLiteral("se_NrPocz"));
    m_firstNumber->setRange(0, 999999999);
    auto* firstLabel = new QLabel(QStringLiteral("Do naz&wy dodawaj numer od:"), names);
    firstLabel->setBuddy(m_firstNumber);
    m_increment = new QSpinBox(names);
    m_increment->setObjectName(QStringLiteral("se_NrInc"));
    m_increment->setRange(1, 1000);
    auto* incrementLabel = new QLabel(QStringLiteral("zwię&kszając o"), names);
    incrementLabel->setBuddy(m_increment);
    namesGrid->addWidget(m_iterative, 0, 0, 1, 4);
    namesGrid->addWidget(prefixLabel, 1, 0);
    namesGrid->addWidget(m_prefix, 1, 1, 1, 3);
    namesGrid->addWidget(firstLabel, 2, 0);
    namesGrid->addWidget(m_firstNumber, 2, 1);
    namesGrid->addWidget(incrementLabel, 2, 2);
    namesGrid->addWidget(m_increment, 2, 3);
    namesGrid->addWidget(m_firstLine, 3, 0, 1, 4);
    namesGrid->addWidget(new QLabel(QString(kNamingNote).remove(QLatin1Char('\r')), names), 4, 0, 1, 4);
    lower->addWidget(names, 2);

    auto* extensions = new QGroupBox(QStringLiteral(" Rozszerzenie pliku "), group);
    auto* extLayout = new QVBoxLayout(extensions);
    m_sameExtension = radio("rb_EXT_TakieSamo", "&Nadaj rozszerzenie takie samo jak w pliku wejściowym", extensions);
    m_otherExtension = radio("rb_EXT_Inne", "Zapisuj pliki z innym rozszerzeniem", extensions);
    auto* extGroup = new QButtonGroup(extensions);
    extGroup->addButton(m_sameExtension);
    extGroup->addButton(m_otherExtension);
    m_extension = new QComboBox(extensions);
    m_extension->setObjectName(QStringLiteral("cb_EXT"));
    m_extension->setEditable(true);
    m_extension->installEventFilter(new RefusedKeysFilter(m_extension, RefusedKeysFilter::fileNameCharacters()));
    if (const DocumentController* documents = DocumentController::of(&m_window))
        m_extension->addItems(split::extensionChoices(documents->filter().maskList().value(1)));
    // No item is current, so the edit text starts empty and "other extension" needs an entry
    // before saving.
    m_extension->setCurrentIndex(-1);
    extLayout->addWidget(m_sameExtension);
    extLayout->addWidget(m_otherExtension);
    extLayout->addWidget(m_extension);
    extLayout->addStretch(1);
    lower->addWidget(extensions, 1);
    layout->addLayout(lower);

    // Any change of folder, naming or extension mode re-evaluates the save button.
    for (QRadioButton* r :
        { m_sameFolder, m_chosenFolder, m_iterative, m_firstLine, m_sameExtension, m_otherExtension })
        connect(r, &QRadioButton::toggled, this, &SplitWindow::updateSaveEnabling);
    connect(m_folder, &QLineEdit::textChanged, this, &SplitWindow::updateSaveEnabling);
    connect(m_prefix, &QLineEdit::textChanged, this, &SplitWindow::checkPrefix);
    connect(m_extension, &QComboBox::editTextChanged, this, &SplitWindow::checkExtension);
    connect(browse, &QToolButton::clicked, this, [this] {
        const FileDialogResult r = dialogs().file(this,
            { .mode = FileDialogMode::Directory,
                .title = QStringLiteral("Wybierz folder"),
                .directory = m_folder->text() });
        // A cancelled folder dialog keeps the current text.
        if (r.accepted && !r.files.isEmpty())
            m_folder->setText(r.files.first());
    });
    updateSaveEnabling();
    return group;
}

void SplitWindow::updateSplitEnabling()
{
    // Each mode's fields are usable only while that mode is checked.
    m_pattern->setEnabled(m_byString->isChecked());
    m_ignoreCase->setEnabled(m_byString->isChecked());
    m_count->setEnabled(m_byCount->isChecked());
    m_ignoreEmpty->setEnabled(m_byCount->isChecked());
    // Splitting by string needs a non-empty pattern; splitting by count always passes, because its
    // spin box never goes below 1.
    m_split->setEnabled(
        (m_byString->isChecked() && !m_pattern->text().isEmpty()) || (m_byCount->isChecked() && m_count->value() > 0));
}

void SplitWindow::updateSaveEnabling()
{
    m_folder->setEnabled(m_chosenFolder->isChecked());
    const bool iterative = m_iterative->isChecked();
    m_prefix->setEnabled(iterative);
    m_firstNumber->setEnabled(iterative);
    m_increment->setEnabled(iterative);
    m_extension->setEnabled(m_otherExtension->isChecked());
    // A chosen folder must name an existing directory.
    const bool folder = m_sameFolder->isChecked()
        || (m_chosenFolder->isChecked() && !m_folder->text().isEmpty() && QFileInfo(m_folder->text()).isDir());
    const bool names = m_firstLine->isChecked() || (iterative && !m_prefix->text().isEmpty());
    const bool extension
        = m_sameExtension->isChecked() || (m_otherExtension->isChecked() && !m_extension->currentText().isEmpty());
    // Zapisz pliki is enabled only when the folder, the naming and the extension are all complete.
    m_saveButton->setEnabled(folder && names && extension);
}

void SplitWindow::checkPrefix()
{
    // Clearing the field below emits textChanged again, and the flag stops that re-entry from
    // running the check.
    if (m_checking)
        return;
    if (const auto problem = split::prefixProblem(m_prefix->text())) {
        m_checking = true;
        // The rejected text is cleared before the message appears, so the field is already empty
        // when the box closes.
        m_prefix->clear();
        m_checking = false;
        dialogs().message(
            this, { QStringLiteral("UWAGA !!!"), *problem, MessageIcon::Error, static_cast<Answers>(Answer::Ok) });
    }
    updateSaveEnabling();
}

void SplitWindow::checkExtension()
{
    if (m_checking)
        return;
    if (const auto problem = split::extensionProblem(m_extension->currentText())) {
        m_checking = true;
        // As in checkPrefix, the edit text is emptied under the flag, so the change this causes is
        // not checked again.
        m_extension->setEditText(QString());
        m_checking = false;
        dialogs().message(
            this, { QStringLiteral("UWAGA !!!"), *problem, MessageIcon::Error, static_cast<Answers>(Answer::Ok) });
    }
    updateSaveEnabling();
}

void SplitWindow::splitText()
{
    // Also guards against calls made while the button is disabled.
    if (!m_split->isEnabled())
        return;
    const bool byString = m_byString->isChecked();
    m_boundaries = byString ? split::byString(m_lines, m_pattern->text(), m_ignoreCase->isChecked())
                            : split::byCount(m_lines, m_count->value(), m_ignoreEmpty->isChecked());
    // n + 1 boundaries mark n pieces: {0, 5, 12} gives 2, and an empty result gives 0.
    const int pieces = std::max(0, int(m_boundaries.size()) - 1);
    std::vector<QColor> colours;
    colours.reserve(size_t(pieces));
    // Every split draws new random colours, one per piece.
    for (int i = 0; i < pieces; ++i)
        colours.push_back(pieceColour());
    // The lines go in first and the pieces second, because setLines clears any pieces.
    m_proposal.setLines(m_lines);
    m_proposal.setPieces(m_boundaries, colours);
    m_panels[1]->setText(byString ? QStringLiteral("Podział: wg. wzorca") : QStringLiteral("Podział: wg. ilości"));
    m_panels[2]->setText(QStringLiteral("Proponowana ilość plików po podziale: %1").arg(pieces));
    // The split group is disabled as well as hidden; back enables it again.
    m_splitGroup->setEnabled(false);
    m_splitGroup->hide();
    m_saveGroup->show();
    m_split->hide();
    m_saveButton->show();
    m_back->show();
    updateSaveEnabling();
    // Runs after the groups have swapped, so the content slides out while the proposal slides in.
    slide(true);
}

void SplitWindow::back()
{
    m_saveGroup->hide();
    m_splitGroup->setEnabled(true);
    m_splitGroup->show();
    m_saveButton->hide();
    m_back->hide();
    m_split->show();
    // The mode and the file count describe a proposal, so they are cleared; the line-count panel
    // stays.
    m_panels[1]->clear();
    m_panels[2]->clear();
    slide(false);
}

void SplitWindow::slide(bool toProposal)
{
    QGroupBox* closing = toProposal ? m_contentGroup : m_proposalGroup;
    QGroupBox* opening = toProposal ? m_proposalGroup : m_contentGroup;
    // At least 200 pixels, so the slide has a width to cover even when the closing group is
    // narrow.
    const int full = std::max(closing->width(), 200);
    // The opening group starts with no width and grows four pixels per step, while the closing one
    // shrinks by as much.
    opening->setMaximumWidth(0);
    opening->show();
    // The views slide in steps of four pixels; the closing one is hidden at the end.
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0);
    animation->setEndValue(full / 4);
    animation->setDuration(250);
    connect(animation, &QVariantAnimation::valueChanged, this, [closing, opening, full](const QVariant& v) {
        // With full at 400, the values run from 0 to 100; at 50 each group is limited to 200
        // pixels.
        const int step = v.toInt() * 4;
        closing->setMaximumWidth(std::max(0, full - step));
        opening->setMaximumWidth(step);
    });
    connect(animation, &QVariantAnimation::finished, this, [closing, opening] {
        closing->hide();
        // The limits are lifted at the end, so the layout sizes both groups freely again.
        closing->setMaximumWidth(QWIDGETSIZE_MAX);
        opening->setMaximumWidth(QWIDGETSIZE_MAX);
    });
    // The animation deletes itself once it has finished.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SplitWindow::save()
{
    // Saving needs at least one piece, that is, two boundaries.
    if (!m_saveButton->isEnabled() || m_boundaries.size() < 2)
        return;
    const QString document = m_window.fileName();
    split::SaveOptions options;
    // "Same folder" means the folder of the open document's file.
    options.folder = m_sameFolder->isChecked() ? QFileInfo(document).absolutePath() : m_folder->text();
    // "Same extension" takes the document's own extension through split::extensionOf; "other
    // extension" puts a dot before the typed text.
    options.extension
        = m_sameExtension->isChecked() ? split::extensionOf(document) : QLatin1Char('.') + m_extension->currentText();
    options.naming = m_iterative->isChecked() ? split::Naming::Iterative : split::Naming::FirstLine;
    options.prefix = m_prefix->text();
    options.firstNumber = m_firstNumber->value();
    options.increment = m_increment->value();
    options.openDocument = document;
    // Without a controller, SaveOptions keeps its default encoding.
    if (const DocumentController* documents = DocumentController::of(&m_window))
        options.encoding = documents->format().encoding;

    const QString caption = windowTitle();
    const QLocale locale;
    // Shows the share done in the title with two decimals, so 1 of 8 gives 12.50 with the locale's
    // decimal mark; total is kept at least 1 so the division never has a zero divisor.
    const auto progress = [&](int done, int total) {
        setWindowTitle(caption + QStringLiteral("   trwa zapisywanie ... (")
            + locale.toString(100.0 * done / std::max(1, total), 'f', 2) + QStringLiteral("%)"));
        // Events are processed so the title repaints during the save, but user input is held back
        // so nothing in the window changes under savePieces.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto ask = [this](const QString& path) {
        const Answer a = dialogs().message(this,
            { QStringLiteral("UWAGA !!!"), split::overwriteQuestion(path), MessageIcon::Question,
                Answer::Yes | Answer::No | Answer::YesToAll | Answer::NoToAll | Answer::Cancel });
        // Any other answer, such as closing the box, cancels the save.
        switch (a) {
        case Answer::Yes:
            return split::Overwrite::Yes;
        case Answer::No:
            return split::Overwrite::No;
        case Answer::YesToAll:
            return split::Overwrite::All;
        case Answer::NoToAll:
            return split::Overwrite::None;
        default:
            return split::Overwrite::Cancel;
        }
    };
    const split::SaveOutcome outcome = split::savePieces(m_lines, m_boundaries, options, progress, ask);
    // The title is restored whatever the outcome.
    setWindowTitle(caption);
    using F = split::SaveOutcome::Failure;
    switch (outcome.failure) {
    case F::None:
        // Disabled after a successful save so the same pieces are not written twice; a change of
        // option or a new split enables it again through updateSaveEnabling.
        m_saveButton->setEnabled(false);
        dialogs().information(this, split::savedMessage());
        break;
    // Cancelled through the overwrite question, so no message is shown.
    case F::Cancelled:
        break;
    case F::OpenDocument:
        dialogs().error(this, split::openDocumentMessage(outcome.failedPath));
        break;
    case F::NotOurs:
        dialogs().error(
            this, split::saveFailedMessage() + QStringLiteral("\n\n") + split::notOursMessage(outcome.failedPath));
        break;
    case F::WriteFailed:
    case F::Unencodable:
        dialogs().error(this, split::saveFailedMessage());
        break;
    }
}

QString SplitWindow::statusText(int panel) const
{
    // Only panels 0 to 2 exist; any other index gives an empty string.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void SplitWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as Anuluj does.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kalmo
