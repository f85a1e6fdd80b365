/*
 * Lists the template library as one scrolled column of categories, each a drawn header over an
 * icon list, and previews a clicked template read-only; Wstaw, Enter or a double click accepts the
 * dialog once a readable, non-empty template is chosen. The caller runs rebuild before each
 * showing, which drops the old groups and reads the folder and its config again. "Organizuj" lays
 * a panel over the list side, backed by a fresh TemplateOrganiser whose Change results all pass
 * through report(). Closing the panel drops the organiser and rebuilds the lists. m_filling keeps
 * item and index signals from writing back while code fills the panel's widgets.
 */
#include "tools/ui/TemplatesWindow.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalmo
{

using namespace templates;

namespace
{

// Icon edge in pixels for the template lists and the category icon combo; the list grid size is
// derived from it.
constexpr int kIconSize = 32;
// Point size of the list captions, also used to give the grid room for the caption lines.
constexpr int kViewPointSize = 8;

// The "Czcionka" menu: the preview's fonts, Linux families standing in for the Windows ones.
struct PreviewFont {
    const char* caption;
    const char* family;
    int pointSize;
    bool bold;
    QFont::StyleHint hint;
};
// The order here is the order of the "Czcionka" menu actions, and choosePreviewFont uses one index
// for both this array and m_fontGroup's actions.
constexpr PreviewFont kPreviewFonts[] = {
    { "ANSI (zestaw znaków Windows)", "Fixedsys", 9, false, QFont::TypeWriter },
    { "ASCII (zestaw znaków DOS)", "Terminal", 9, false, QFont::TypeWriter },
    { "Zmienna szerokość znaków", "System", 10, true, QFont::SansSerif },
    { "Domyślna czcionka Windows", "Lucida Console", 10, false, QFont::TypeWriter },
    { "Czcionka o stałej szerokości", "Courier New", 10, false, QFont::TypeWriter },
};
// Index 4 is the "Czcionka o stałej szerokości" entry, so the preview starts in Courier New at 10
// points.
constexpr int kDefaultPreviewFont = 4;

QFont previewFont(const PreviewFont& f)
{
    QFont font(QString::fromUtf8(f.family), f.pointSize, f.bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(f.hint);
    // Entries hinted as typewriter also ask font matching for a fixed-pitch face, so a substitute
    // for a missing family keeps columns aligned.
    if (f.hint == QFont::TypeWriter)
        font.setFixedPitch(true);
    return font;
}

QIcon categoryIcon(int index)
{
    return QIcon(iconPath(index));
}

// A category's header: its name in bold after four spaces, and a thin line under it shading from
// blue into the window's colour.
class CategoryHeader : public QWidget
{
public:
    CategoryHeader(const QString& name, QWidget* parent)
        : QWidget(parent)
        , m_text(QStringLiteral("    ") + name)
    {
        // 45 pixels hold the 28-pixel text band, the line at y 30 and a gap before the icons.
        setFixedHeight(45);
        setAutoFillBackground(true);
        setAccessibleName(name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, 0, width(), 28), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        // The gradient runs from x 8 to x 208, the same span as the 200-pixel line drawn below, so
        // the line fades fully into the window colour at its right end.
        QLinearGradient shade(8, 0, 208, 0);
        shade.setColorAt(0, QColor(46, 107, 175));
        shade.setColorAt(1, palette().color(QPalette::Window));
        p.fillRect(QRect(8, 30, 200, 1), shade);
    }

private:
    QString m_text;
};

QListWidget* makeIconView(QWidget* parent)
{
    auto* view = new QListWidget(parent);
    view->setViewMode(QListView::IconMode);
    view->setIconSize(QSize(kIconSize, kIconSize));
    // Room for three lines of a long name under the icon.
    view->setGridSize(QSize(kIconSize + 60, 5 * kViewPointSize + kIconSize + 24));
    view->setMovement(QListView::Static);
    // Adjust lays the icons out again when the width changes, and together with wrapping this lets
    // rows reflow as the dialog is resized.
    view->setResizeMode(QListView::Adjust);
    view->setWrapping(true);
    view->setWordWrap(true);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

// Only Box::Warning maps to a warning icon; every other box is shown as an error.
MessageIcon iconOf(Box box)
{
    return box == Box::Warning ? MessageIcon::Warning : MessageIcon::Error;
}

} // namespace

// header and view are children of m_column, and rebuild deletes them itself before refilling
// m_groups.
struct TemplatesWindow::Group {
    QString name;
    CategoryHeader* header;
    QListWidget* view;
};

TemplatesWindow::TemplatesWindow(MainWindow& window)
    : QDialog(nullptr)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_Szablony"));
    setWindowTitle(QStringLiteral("Szablony"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(800, 560);

    m_listGroup = new QGroupBox(QStringLiteral(" Lista szablonów: "), this);
    m_scroll = new QScrollArea(m_listGroup);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column gets no parent here; setWidget below gives it to the scroll area.
    m_column = new QWidget;
    m_column->setBackgroundRole(QPalette::Window);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    // This stretch stays last, and rebuild inserts each header and view before it, so groups stay
    // packed at the top of the column.
    m_columnLayout->addStretch(1);
    m_scroll->setWidget(m_column);
    auto* listLayout = new QVBoxLayout(m_listGroup);
    listLayout->addWidget(m_scroll);

    m_previewGroup = new QGroupBox(QStringLiteral(" Podgląd: "), this);
    m_preview = new QPlainTextEdit(m_previewGroup);
    m_preview->setObjectName(QStringLiteral("m_Podglad"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* previewLayout = new QVBoxLayout(m_previewGroup);
    previewLayout->addWidget(m_preview);

    m_insert = new QPushButton(QStringLiteral("Wstaw"), this);
    // As the default button, Wstaw is pressed by Enter, which runs insertChosen and its checks.
    m_insert->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_help = new QPushButton(QStringLiteral("&Pomoc"), this);
    m_fontButton = new QPushButton(QStringLiteral("Czcionka"), this);
    m_organise = new QPushButton(QStringLiteral("Organizuj"), this);

    m_fontMenu = new QMenu(this);
    // An action group is exclusive by default, so checking one font action unchecks the one
    // checked before.
    m_fontGroup = new QActionGroup(this);
    for (int i = 0; i < int(std::size(kPreviewFonts)); ++i) {
        QAction* a = m_fontMenu->addAction(QString::fromUtf8(kPreviewFonts[i].caption));
        a->setCheckable(true);
        m_fontGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { choosePreviewFont(i); });
    }
    // This call must come after the loop, because it checks the action at the same index in
    // m_fontGroup.
    choosePreviewFont(kDefaultPreviewFont);

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_listGroup, 1);
    panes->addWidget(m_previewGroup, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_fontButton);
    buttons->addWidget(m_organise);
    buttons->addStretch(1);
    buttons->addWidget(m_insert);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    QWidget::setTabOrder(m_preview, m_fontButton);
    QWidget::setTabOrder(m_fontButton, m_organise);
    QWidget::setTabOrder(m_organise, m_insert);
    QWidget::setTabOrder(m_insert, m_cancel);
    QWidget::setTabOrder(m_cancel, m_help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    connect(m_insert, &QPushButton::clicked, this, &TemplatesWindow::insertChosen);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] {
        dialogs().message(this,
            { QStringLiteral("INFORMACJA"),
                QStringLiteral("Szablony są to przykładowe pliki tekstowe umożliwiające zrobienie "
                               "różnego typu plików np. informacyjnych czy innych tego typu "
                               "dołączanych do programów, gier lub innych plików publikowanych w "
                               "internecie. \rW miejsce linii kropkowanych można wstawiać dowolny "
                               "tekst otrzymując w ten sposób gotowy plik z informacjami."),
                MessageIcon::Information, static_cast<unsigned>(Answer::Ok) });
    });
    connect(m_fontButton, &QPushButton::clicked, this, [this] { m_fontMenu->popup(QCursor::pos()); });
    connect(m_organise, &QPushButton::clicked, this, &TemplatesWindow::openOrganiser);

    // The panel is built last and starts hidden; rebuild and organiserOpen read m_panel, so they
    // need this done first.
    buildOrganiser();
}

TemplatesWindow::~TemplatesWindow() = default;

void TemplatesWindow::choosePreviewFont(int index)
{
    // An index outside the font table is ignored, leaving the font and the ticked action as they
    // are.
    if (index < 0 || index >= int(std::size(kPreviewFonts)))
        return;
    m_preview->setFont(previewFont(kPreviewFonts[index]));
    m_fontGroup->actions().at(index)->setChecked(true);
}

void TemplatesWindow::rebuild()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_chosen.clear();
    m_preview->clear();
    m_insert->setEnabled(false);
    // closeOrganiser hides the panel before it calls rebuild, so the nested rebuild finds the
    // panel hidden and does not come back here.
    if (m_panel->isVisible())
        closeOrganiser();
    for (Group& g : m_groups) {
        delete g.header;
        delete g.view;
    }
    m_groups.clear();

    m_folder = readFolder();
    const QString config = QDir(m_folder).filePath(kConfigName);
    const bool haveConfig = QFileInfo(config).isFile();
    // Without a config file, categories are read from an empty LibraryIni, and haveConfig is also
    // handed to groupTemplates.
    const TemplateConfig categories(haveConfig ? LibraryIni::load(config).ini : LibraryIni());
    int at = 0;
    for (const TemplateGroup& group : groupTemplates(scanTemplates(m_folder), categories, haveConfig)) {
        const QStringList shown = shownInView(group, m_folder);
        auto* header = new CategoryHeader(group.name, m_column);
        QListWidget* view = makeIconView(m_column);
        view->setObjectName(QStringLiteral("lv_") + group.name);
        view->setAccessibleName(group.name);
        view->setFrameShape(QFrame::NoFrame);
        view->setBackgroundRole(QPalette::Window);
        view->viewport()->setBackgroundRole(QPalette::Window);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The views never scroll on their own; the outer scroll area scrolls, and fitGroupHeights
        // makes each view tall enough for all its items.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont small = view->font();
        small.setPointSize(kViewPointSize);
        view->setFont(small);
        // Every template in a group gets the group's one category icon.
        const QIcon icon = categoryIcon(group.icon);
        for (const QString& name : shown)
            new QListWidgetItem(icon, name, view);
        connect(
            view, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { previewTemplate(item->text()); });
        // previewTemplate runs first so m_chosen is set before insertChosen checks it; a template
        // that fails to read is never inserted.
        connect(view, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            previewTemplate(item->text());
            insertChosen();
        });
        // One selection across every group.
        connect(view, &QListWidget::itemPressed, this, [this, view] {
            for (const Group& g : m_groups)
                if (g.view != view)
                    g.view->clearSelection();
        });
        // at counts widgets inserted so far, so header and view pairs keep the group order and
        // stay ahead of the trailing stretch.
        m_columnLayout->insertWidget(at++, header);
        m_columnLayout->insertWidget(at++, view);
        m_groups.push_back({ group.name, header, view });
    }
    // The new lists come after the scroll area that holds them, before the preview.
    QWidget* previous = m_scroll;
    for (const Group& g : m_groups) {
        QWidget::setTabOrder(previous, g.view);
        previous = g.view;
    }
    // Heights depend on the viewport width, which may not be final yet, so resizeEvent and
    // showEvent fit them again.
    fitGroupHeights();
    // A new view starts at its top, not where the old one was scrolled to.
    m_scroll->verticalScrollBar()->setValue(0);
    QApplication::restoreOverrideCursor();
}

// Each view is set to the height of the rows it lays out for the current width.
void TemplatesWindow::fitGroupHeights()
{
    const int width = m_scroll->viewport()->width();
    for (const Group& g : m_groups) {
        // Exactly the rows the view lays out: no caption cut off, and no empty band under a
        // category of a few templates.
        const QSize grid = g.view->gridSize();
        // Example: a 400-pixel viewport and 92-pixel cells give 4 per row; 9 templates give 3
        // rows, so the view is 3 * 96 + 4 = 292 pixels high.
        const int perRow = std::max(1, width / grid.width());
        // An empty group still keeps one row, so its header is never followed by a view of zero
        // height.
        const int rows = std::max(1, (g.view->count() + perRow - 1) / perRow);
        g.view->setFixedHeight(rows * grid.height() + 4);
    }
}

void TemplatesWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitGroupHeights();
    // The organising panel is sized and centred again from the new size of the list group.
    placeOrganiser();
}

void TemplatesWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitGroupHeights();
}

QStringList TemplatesWindow::groupNames() const
{
    QStringList names;
    for (const Group& g : m_groups)
        names << g.name;
    return names;
}

QListWidget* TemplatesWindow::groupView(const QString& group) const
{
    // The first group with this exact name wins; an unknown name gives nullptr.
    for (const Group& g : m_groups)
        if (g.name == group)
            return g.view;
    return nullptr;
}

void TemplatesWindow::previewTemplate(const QString& name)
{
    // The old preview and choice are cleared first, so a failed read or an empty name leaves
    // nothing chosen.
    m_preview->clear();
    m_chosen.clear();
    if (!name.isEmpty()) {
        const QString path = QDir(m_folder).filePath(name);
        const std::optional<Preview> preview = readPreview(path);
        if (!preview) {
            dialogs().error(this,
                QStringLiteral("Nie mogę otworzyć pliku! Sprawdź czy plik istnieje, nie jest "
                               "uszkodzony lub czy plik nie jest chroniony przed zapisem."));
        } else {
            m_preview->setPlainText(preview->text);
            m_chosen = path;
        }
    }
    // Insert follows the preview text, not m_chosen alone: a readable but empty template is chosen
    // yet cannot be inserted.
    m_insert->setEnabled(!m_preview->document()->isEmpty());
}

void TemplatesWindow::insertChosen()
{
    // No insert while the organiser is open, because a selection in the lists could then be stale.
    if (m_chosen.isEmpty() || m_preview->document()->isEmpty() || organiserOpen())
        return;
    accept();
}

void TemplatesWindow::showNotice(const Notice& notice)
{
    dialogs().message(this,
        { notice.box == Box::Error ? QStringLiteral("BŁĄD !!!") : QStringLiteral("UWAGA !!!"), notice.text,
            iconOf(notice.box), static_cast<unsigned>(Answer::Ok) });
}

bool TemplatesWindow::report(const Change& change)
{
    // Only Refused and Failed changes show their notice; any other status stays silent, and the
    // caller gets done().
    if (change.status == Change::Status::Refused || change.status == Change::Status::Failed)
        showNotice(change.notice);
    return change.done();
}

// ---- The organising panel -------------------------------------------------------------------

void TemplatesWindow::buildOrganiser()
{
    // The panel belongs to the dialog but to no layout, so it floats over the panes;
    // placeOrganiser sets its size and place.
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("p_Organizuj"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    m_panel->hide();

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    m_categories = new QComboBox(m_panel);
    named(m_categories, "cb_Kategorie");
    m_addCategory = new QPushButton(QStringLiteral("Dodaj"), m_panel);
    named(m_addCategory, "sb_DodajKat");
    m_removeCategory = new QPushButton(QStringLiteral("Usuń"), m_panel);
    named(m_removeCategory, "sb_UsunKat");
    m_extensions = new QListWidget(m_panel);
    named(m_extensions, "clb_TypyWKat");
    m_addExtension = new QPushButton(QStringLiteral("Dodaj typ"), m_panel);
    named(m_addExtension, "sb_dodatTypDoKat");
    m_fromMasks = new QToolButton(m_panel);
    named(m_fromMasks, "sb_TypyPlikow");
    // Icon 1 of the category set marks the button that adds types from the file masks.
    m_fromMasks->setIcon(categoryIcon(1));
    m_fromMasks->setToolTip(QStringLiteral("Dodaj typy plików z listy masek"));
    m_icons = new QComboBox(m_panel);
    named(m_icons, "cb_Ikony");
    m_icons->setIconSize(QSize(kIconSize, kIconSize));
    // Each combo row's index equals the icon number, so iconChosen hands the row index to setIcon.
    for (int i = 0; i < kIconCount; ++i)
        m_icons->addItem(categoryIcon(i), QString::number(i));
    m_filesLabel = new QLabel(QStringLiteral("Pliki w tej kategorii:"), m_panel);
    m_files = makeIconView(m_panel);
    named(m_files, "lv_PlikiWKategorii");
    m_addFile = new QPushButton(QStringLiteral("Dodaj plik"), m_panel);
    named(m_addFile, "sb_DodajPlik");
    m_removeFile = new QPushButton(QStringLiteral("Usuń plik"), m_panel);
    named(m_removeFile, "sb_UsunPlik");
    m_renameFile = new QPushButton(QStringLiteral("Emień nazwę"), m_panel);
    named(m_renameFile, "sb_ZmienNazwe");
    m_ok = new QPushButton(QStringLiteral("OK"), m_panel);
    named(m_ok, "sb_OK");

    auto* grid = new QGridLayout(m_panel);
    grid->addWidget(new QLabel(QStringLiteral("Kategorie szablonów:"), m_panel), 0, 0, 1, 3);
    grid->addWidget(m_categories, 1, 0);
    grid->addWidget(m_addCategory, 1, 1);
    grid->addWidget(m_removeCategory, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Typy plików w kategorii:"), m_panel), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ikona kategorii:"), m_panel), 2, 1, 1, 2);
    grid->addWidget(m_extensions, 3, 0, 2, 1);
    grid->addWidget(m_icons, 3, 1, 1, 2);
    auto* typeButtons = new QHBoxLayout;
    typeButtons->addWidget(m_addExtension);
    typeButtons->addWidget(m_fromMasks);
    grid->addLayout(typeButtons, 4, 1, 1, 2, Qt::AlignTop);
    grid->addWidget(m_filesLabel, 5, 0, 1, 3);
    grid->addWidget(m_files, 6, 0, 1, 3);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(m_addFile);
    fileButtons->addWidget(m_removeFile);
    fileButtons->addWidget(m_renameFile);
    fileButtons->addStretch(1);
    fileButtons->addWidget(m_ok);
    grid->addLayout(fileButtons, 7, 0, 1, 3);
    QWidget::setTabOrder(m_extensions, m_icons);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(6, 1);
    m_extensions->setMaximumHeight(110);
    m_files->setMinimumHeight(110);

    // Clearing and filling the combo emits currentIndexChanged; the guard skips those signals, and
    // fillCategories calls categoryChosen once itself.
    connect(m_categories, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_filling)
            categoryChosen();
    });
    connect(m_addCategory, &QPushButton::clicked, this, &TemplatesWindow::addCategory);
    connect(m_removeCategory, &QPushButton::clicked, this, &TemplatesWindow::removeCategory);
    connect(m_addExtension, &QPushButton::clicked, this, &TemplatesWindow::addExtension);
    connect(m_fromMasks, &QToolButton::clicked, this, &TemplatesWindow::showMaskMenu);
    // Adding items and setting their check state emits itemChanged; without the guard, filling the
    // list would write the category's extensions back.
    connect(m_extensions, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            extensionTicked();
    });
    // activated is emitted only for a user's choice, not for setCurrentIndex in categoryChosen, so
    // this handler needs no m_filling guard.
    connect(m_icons, qOverload<int>(&QComboBox::activated), this, &TemplatesWindow::iconChosen);
    connect(m_files, &QListWidget::itemSelectionChanged, this, &TemplatesWindow::fileSelectionChanged);
    connect(m_addFile, &QPushButton::clicked, this, &TemplatesWindow::addFile);
    connect(m_removeFile, &QPushButton::clicked, this, &TemplatesWindow::removeFile);
    connect(m_renameFile, &QPushButton::clicked, this, &TemplatesWindow::renameFile);
    connect(m_ok, &QPushButton::clicked, this, &TemplatesWindow::closeOrganiser);
}

void TemplatesWindow::placeOrganiser()
{
    if (!m_panel)
        return;
    // The panel is at least 460 by 440, or the list group's size if that is larger, but never
    // wider or taller than the dialog less 20 pixels. Example: an 800 by 560 dialog with a 380 by
    // 470 list group gives 460 by 470.
    const QSize size(std::min(width() - 20, std::max(460, m_listGroup->width())),
        std::min(height() - 20, std::max(440, m_listGroup->height())));
    m_panel->resize(size);
    const QPoint centre = m_listGroup->geometry().center();
    // The panel is centred on the list group and clamped to a 10-pixel margin; std::max keeps the
    // upper bound from falling below 10 when the dialog is barely larger than the panel.
    const int x = std::clamp(centre.x() - size.width() / 2, 10, std::max(10, width() - size.width() - 10));
    const int y = std::clamp(centre.y() - size.height() / 2, 10, std::max(10, height() - size.height() - 10));
    m_panel->move(x, y);
}

bool TemplatesWindow::organiserOpen() const
{
    return m_panel->isVisible();
}

void TemplatesWindow::setListSideEnabled(bool enabled)
{
    for (QWidget* w : { static_cast<QWidget*>(m_listGroup), static_cast<QWidget*>(m_previewGroup),
             static_cast<QWidget*>(m_fontButton), static_cast<QWidget*>(m_organise), static_cast<QWidget*>(m_cancel) })
        w->setEnabled(enabled);
    // When the list side comes back, Insert is enabled only for a non-empty preview with a chosen
    // path, the same rule previewTemplate applies.
    m_insert->setEnabled(enabled && !m_preview->document()->isEmpty() && !m_chosen.isEmpty());
}

void TemplatesWindow::openOrganiser()
{
    // Each opening gets a fresh organiser, so nothing from an earlier session of the panel carries
    // over.
    m_organiser = std::make_unique<TemplateOrganiser>();
    setListSideEnabled(false);
    placeOrganiser();
    m_panel->show();
    m_panel->raise();
    // The panel always opens on the group of uncategorised templates.
    fillCategories(kOthersGroup);
}

void TemplatesWindow::closeOrganiser()
{
    // The panel is hidden first so that rebuild's visibility check does not call back into
    // closeOrganiser.
    m_panel->hide();
    setListSideEnabled(true);
    m_organiser.reset();
    // The lists are read from disk again, so they show the changes made in the panel.
    rebuild();
}

void TemplatesWindow::fillCategories(const QString& select)
{
    m_filling = true;
    m_categories->clear();
    // Without a config the combo stays empty, with index -1, and the category and file controls
    // are disabled.
    const bool have = m_organiser->haveConfig();
    if (have) {
        m_categories->addItem(kOthersGroup);
        m_categories->addItems(m_organiser->config().categories());
    }
    int index = 0;
    // Matching starts after the others entry, ignores case and the request's surrounding spaces,
    // and the last match wins; with no match index 0, the others entry, is chosen.
    for (int i = 1; i < m_categories->count(); ++i)
        if (m_categories->itemText(i).compare(select.trimmed(), Qt::CaseInsensitive) == 0)
            index = i;
    m_categories->setCurrentIndex(have ? index : -1);
    m_filling = false;
    for (QWidget* w : { static_cast<QWidget*>(m_categories), static_cast<QWidget*>(m_addCategory),
             static_cast<QWidget*>(m_files), static_cast<QWidget*>(m_filesLabel), static_cast<QWidget*>(m_addFile) })
        w->setEnabled(have);
    categoryChosen();
}

void TemplatesWindow::selectCategory(const QString& category)
{
    // findText here matches exact, case-sensitive text; a name not found leaves the current
    // category as it is.
    const int index = m_categories->findText(category);
    if (index >= 0)
        m_categories->setCurrentIndex(index);
}

QString TemplatesWindow::currentCategory() const
{
    return m_categories->currentText();
}

bool TemplatesWindow::othersChosen() const
{
    // Both index 0, the others entry, and -1, an empty combo, count as others, so no editing
    // applies to either.
    return m_categories->currentIndex() <= 0;
}

void TemplatesWindow::categoryChosen()
{
    m_filling = true;
    m_extensions->clear();
    const bool others = othersChosen();
    const bool have = m_organiser->haveConfig();
    if (others) {
        // The others group shows a single ticked "*.*" entry that cannot be selected, and icon 0.
        auto* all = new QListWidgetItem(QStringLiteral("*.*"), m_extensions);
        all->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        all->setCheckState(Qt::Checked);
        m_icons->setCurrentIndex(0);
    } else {
        for (const QString& e : m_organiser->config().extensions(currentCategory())) {
            auto* item = new QListWidgetItem(e, m_extensions);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Checked);
        }
        const int icon = m_organiser->config().icon(currentCategory());
        // A stored icon outside 0 to kIconCount - 1 is shown as icon 0.
        m_icons->setCurrentIndex(icon >= 0 && icon < kIconCount ? icon : 0);
    }
    m_filling = false;
    // Removing the category, editing its types and choosing its icon are possible only with a
    // config and a real category.
    const bool category = have && !others;
    for (QWidget* w :
        { static_cast<QWidget*>(m_removeCategory), static_cast<QWidget*>(m_extensions), static_cast<QWidget*>(m_icons),
            static_cast<QWidget*>(m_addExtension), static_cast<QWidget*>(m_fromMasks) })
        w->setEnabled(category);
    fillCategoryFiles();
}

void TemplatesWindow::fillCategoryFiles()
{
    m_files->clear();
    // Without a config the list stays empty, and the label shows 0 files.
    if (m_organiser->haveConfig()) {
        const QStringList all = m_organiser->templates();
        const QStringList files = othersChosen() ? uncategorisedTemplates(all, m_organiser->config())
                                                 : templatesOfCategory(all, m_organiser->config(), currentCategory());
        // The others group uses icon 0, matching what categoryChosen shows in the icon combo.
        const QIcon icon = categoryIcon(othersChosen() ? 0 : m_organiser->config().icon(currentCategory()));
        for (const QString& f : files)
            new QListWidgetItem(icon, f, m_files);
    }
    m_filesLabel->setText(
        QStringLiteral("Pliki w tej kategorii: (") + QString::number(m_files->count()) + QStringLiteral(" plik(i/ów)"));
    // Clearing the list dropped any selection, so the remove and rename buttons are updated here.
    fileSelectionChanged();
}

void TemplatesWindow::fileSelectionChanged()
{
    const bool selected = !m_files->selectedItems().isEmpty();
    m_removeFile->setEnabled(selected);
    m_renameFile->setEnabled(selected);
}

void TemplatesWindow::addCategory()
{
    const std::optional<QString> name = dialogs().input(
        this, { QStringLiteral("Podaj nazwę"), QStringLiteral("Podaj nazwę nowej kategorii ..."), QString() });
    // A cancelled input box adds nothing.
    if (!name)
        return;
    if (report(m_organiser->addCategory(*name)))
        fillCategories(*name);
}

void TemplatesWindow::removeCategory()
{
    // The others group cannot be removed.
    if (othersChosen())
        return;
    const QString name = currentCategory();
    if (dialogs().question(
            this, QStringLiteral("Czy na pewno chcesz usunąć kategorię '") + name + QStringLiteral("' ???"))
        != Answer::Yes)
        return;
    if (!report(m_organiser->removeCategory(name)))
        return;
    const QStringList left = m_organiser->config().categories();
    // After removal the first remaining category is shown, or the others group when none remain.
    fillCategories(left.isEmpty() ? kOthersGroup : left.first());
}

void TemplatesWindow::addExtension()
{
    const QString category = currentCategory();
    const std::optional<QString> extension = dialogs().input(this,
        { QStringLiteral("Podaj rozszerzenie"),
            QStringLiteral("Podaj rozszerzenie które ma być dodawane do kategorii '") + category
                + QStringLiteral("'..."),
            QString() });
    // A cancelled input or a change that is not done leaves the list unchanged.
    if (!extension || !report(m_organiser->addExtension(category, *extension)))
        return;
    // The new item is appended under m_filling, so its itemChanged does not run extensionTicked
    // and set the list again; the other items keep their ticks.
    m_filling = true;
    auto* item = new QListWidgetItem(extension->trimmed(), m_extensions);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
    m_filling = false;
    fillCategoryFiles();
}

void TemplatesWindow::showMaskMenu()
{
    const DocumentController* documents = DocumentController::of(&m_window);
    if (!documents)
        return;
    QMenu menu(this);
    // The first two masks of the document filter are left off the menu.
    const QStringList masks = documents->filter().maskList().mid(2);
    for (const QString& mask : masks)
        menu.addAction(mask);
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    const QString category = currentCategory();
    // The entries the category has now are recorded, so only those added by the mask become new
    // items; the comparison ignores case.
    const QStringList before = m_organiser->config().ini().entryNames(category);
    if (!report(m_organiser->addExtensionsFromMask(category, chosen->text())))
        return;
    m_filling = true;
    for (const QString& e : m_organiser->config().ini().entryNames(category)) {
        if (before.contains(e, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(e, m_extensions);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    m_filling = false;
    fillCategoryFiles();
}

void TemplatesWindow::extensionTicked()
{
    if (othersChosen())
        return;
    // The ticked items become the category's whole list, so an unticked extension is left out of
    // what setExtensions stores.
    QStringList ticked;
    for (int i = 0; i < m_extensions->count(); ++i)
        if (m_extensions->item(i)->checkState() == Qt::Checked)
            ticked << m_extensions->item(i)->text();
    report(m_organiser->setExtensions(currentCategory(), ticked));
    // The file list is refreshed even when the change is refused, while the ticks stay as the user
    // left them.
    fillCategoryFiles();
}

void TemplatesWindow::iconChosen(int index)
{
    // The others group has no stored icon, so a choice made while it is shown is not saved.
    if (othersChosen())
        return;
    report(m_organiser->setIcon(currentCategory(), index));
    fillCategoryFiles();
}

void TemplatesWindow::addFile()
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = QStringLiteral("Kalmo NotePad - Otwórz ...");
    if (const DocumentController* documents = DocumentController::of(&m_window))
        request.filter = documents->filter().qtFilter();
    const FileDialogResult result = dialogs().file(this, request);
    // A cancelled dialog or an empty first path adds nothing; only the first chosen file is used.
    if (!result.accepted || result.files.isEmpty() || result.files.first().isEmpty())
        return;
    const QString source = result.files.first();
    const QString name = QFileInfo(source).fileName();
    bool replace = false;
    // Missing shows an error; SameFile stops silently; Replaces asks first and replaces only after
    // Yes; Reserved and New add without replacing.
    switch (m_organiser->planAddFile(source)) {
    case AddFilePlan::Missing:
        dialogs().error(this, QStringLiteral("Wskazany plik nie istnieje !!!"));
        return;
    case AddFilePlan::SameFile:
        return;
    case AddFilePlan::Replaces:
        if (dialogs().message(this,
                { QStringLiteral("UWAGA !!!"),
                    QStringLiteral("Plik '") + name
                        + QStringLiteral("' znajduje się już w folderze z szablonami, kliknięcie w "
                                         "przycisk TAK spowoduje zastąpienie pliku w folderze z "
                                         "szablonami aktualnie wybranym plikiem. \r\rCzy chcesz "
                                         "zastąpić plik teraz ???"),
                    MessageIcon::Warning, Answer::Yes | Answer::No })
            != Answer::Yes)
            return;
        replace = true;
        break;
    case AddFilePlan::Reserved:
    case AddFilePlan::New:
        break;
    }
    if (report(m_organiser->addFile(source, replace)))
        fillCategoryFiles();
}

void TemplatesWindow::removeFile()
{
    const QList<QListWidgetItem*> selected = m_files->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected template is removed; makeIconView allows a single selection.
    const QString name = selected.first()->text();
    if (dialogs().question(
            this, QStringLiteral("Czy rzeczywiście chcesz usunąć szablon '") + name + QStringLiteral("' z listy ???"))
        != Answer::Yes)
        return;
    report(m_organiser->removeFile(name));
    // The list is refilled whatever report returns, so it reflects the folder after the attempt.
    fillCategoryFiles();
}

void TemplatesWindow::renameFile()
{
    const QList<QListWidgetItem*> selected = m_files->selectedItems();
    if (selected.isEmpty())
        return;
    const QString old = selected.first()->text();
    const std::optional<QString> name = dialogs().input(this,
        { QStringLiteral("Podaj nazwę pliku"),
            QStringLiteral("Podaj nową nazwę dla szablonu \"") + old + QLatin1Char('"'), QString() });
    // A cancelled input or a name of only spaces renames nothing.
    if (!name || name->trimmed().isEmpty())
        return;
    // The name is checked before asking about replacement, so a refused name never leads to the
    // replace question.
    if (const std::optional<Notice> refusal = TemplateOrganiser::checkFileName(*name)) {
        showNotice(*refusal);
        return;
    }
    bool replace = false;
    // Replacing an existing template with this name needs a Yes; any other answer stops the
    // rename.
    if (m_organiser->renameReplaces(old, *name)) {
        if (dialogs().message(this,
                { QStringLiteral("UWAGA !!!"),
                    QStringLiteral("Plik o podanej nazwie znajduje się już w folderze z szablonami, "
                                   "czy chcesz zasąpić go teraz ???"),
                    MessageIcon::Warning, Answer::Yes | Answer::No })
            != Answer::Yes)
            return;
        replace = true;
    }
    if (report(m_organiser->renameFile(old, *name, replace)))
        fillCategoryFiles();
}

} // namespace kalmo
