/*
 * Builds the help bar inside the main window's bar widget and loads the libraries of its tabs. The
 * constructor creates only the contacts, fragment, ASCII and autotext tabs, and parks them hidden
 * in the bar. build() runs once, from whichever accessor or loader asks first, and makes the
 * tabbed control, the remaining tabs and the tab row. Event filters tie loading to showing:
 * showing the bar loads every library and places the splitter, while each showing of the window
 * reloads the early tabs.
 */
#include "sidepanel/ui/SidePanel.h"

#include "app/AccessibleNames.h"
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "sidepanel/ui/AsciiPictureTab.h"
#include "sidepanel/ui/AutotextTab.h"
#include "sidepanel/ui/ColourTab.h"
#include "sidepanel/ui/ContactsTab.h"
#include "sidepanel/ui/DateTab.h"
#include "sidepanel/ui/EmoticonTab.h"
#include "sidepanel/ui/FileManagerTab.h"
#include "sidepanel/ui/FragmentTab.h"
#include "sidepanel/ui/LanguageTab.h"
#include "sidepanel/ui/LinesTab.h"
#include "sidepanel/ui/SymbolTab.h"
#include "sidepanel/ui/TabRows.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>

namespace kalmo
{

namespace
{

// A pixel setting shows the splitter and any other setting shows the spacer, so both share this
// width and the gap beside the bar stays the same.
constexpr int kSplitterWidth = 7;
constexpr int kMinPanelWidth = 100;

// Splitter1: dragging it sets the panel's width, which is stored when the drag ends.
class PanelSplitter : public QWidget
{
public:
    PanelSplitter(QWidget* panel, QWidget* parent)
        : QWidget(parent)
        , m_panel(panel)
    {
        setObjectName(QStringLiteral("Splitter1"));
        setFixedWidth(kSplitterWidth);
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The drag is measured from the press, so each move sets an absolute width, and no error
        // builds up across moves.
        m_startX = event->globalPos().x();
        m_startWidth = m_panel->width();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // With a window 800 wide the panel stays within 100..700; a 150-wide window gives max(100,
        // 50) = 100, which pins the panel at 100.
        const int limit = qMax(kMinPanelWidth, window()->width() - kMinPanelWidth);
        m_panel->setFixedWidth(qBound(kMinPanelWidth, m_startWidth + event->globalPos().x() - m_startX, limit));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        // Any release stores the width, even one from a click with no drag.
        Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Pix"), logicalToStored(m_panel->width()));
    }

private:
    QWidget* m_panel;
    int m_startX = 0;
    int m_startWidth = 0;
};

} // namespace

// sendTo and addFragment bind to members of these two tabs, so the tabs must be created here.
// Their pointers are declared before the references, so they are set first.
SidePanel::SidePanel(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_contactsTab(new ContactsTab(window))
    , m_fragmentTab(new FragmentTab(window))
    , sendTo(m_contactsTab->sendTo)
    , addFragment(m_fragmentTab->addFragment)
{
    setObjectName(QStringLiteral("SidePanel"));
    QWidget* bar = window.helpBar();
    // The layout is there from the start: the window shows the bar only once it has one.
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_asciiTab = new AsciiPictureTab(window);
    m_autotextTab = new AutotextTab(window);
    // Hidden in the bar until the tabbed control takes them.
    for (QWidget* tab : earlyTabs()) {
        tab->setParent(bar);
        tab->hide();
    }

    buildSplitter();
    // The bar's own show and hide events, and the window's show event, drive loading through
    // eventFilter.
    bar->installEventFilter(this);
    window.installEventFilter(this);
}

std::vector<QWidget*> SidePanel::earlyTabs() const
{
    return { m_asciiTab, m_autotextTab, m_contactsTab, m_fragmentTab };
}

void SidePanel::build()
{
    // Every accessor calls build(), so it must be a no-op after the first call.
    if (m_pages)
        return;
    QWidget* bar = m_window.helpBar();
    // This relies on the bar's layout being the QVBoxLayout made in the constructor.
    auto* layout = static_cast<QBoxLayout*>(bar->layout());
    m_pages = new QTabWidget(bar);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    m_fileTab = new FileManagerTab(m_window);
    m_linesTab = new LinesTab(m_window);
    m_symbolTab = new SymbolTab(m_window.editor());
    m_colourTab = new ColourTab(m_window.editor());
    m_emoticonTab = new EmoticonTab(m_window);
    m_dateTab = new DateTab(m_window);
    m_languageTab = new LanguageTab(m_window);
    // Out of the window and in again with the rest, in tab order: the keyboard's focus chain then
    // runs through the tabs as if they had all been made now.
    for (QWidget* tab : earlyTabs())
        tab->setParent(nullptr);
    m_pages->addTab(m_fileTab, QStringLiteral("Menedżer plików"));
    m_pages->addTab(m_linesTab, QStringLiteral("Linia"));
    m_pages->addTab(m_symbolTab, QStringLiteral("Symbol"));
    m_pages->addTab(m_asciiTab, QStringLiteral("ASCII Obrazek"));
    m_pages->addTab(m_colourTab, QStringLiteral("Kolor HTML"));
    m_pages->addTab(m_autotextTab, QStringLiteral("Autotekst"));
    m_pages->addTab(m_emoticonTab, QStringLiteral("Emotikony"));
    m_pages->addTab(m_dateTab, QStringLiteral("Data i godzina"));
    m_pages->addTab(m_languageTab, QStringLiteral("Elementy języków"));
    m_pages->addTab(m_contactsTab, QStringLiteral("Moje kontakty"));
    m_pages->addTab(m_fragmentTab, QStringLiteral("Fragment kodu"));
    m_pages->setCurrentIndex(0);
    // The tabs' lists and icon buttons: what a screen reader says for them.
    nameControls(bar, {
        { "SpeedButton2", "Wybierz lokalizację" },
        { "sb_DodajDoUlubionych", "Dodaj folder do ulubionych" },
        { "sb_ListaFolderow", "Ulubione foldery" },
        { "dfsSystemTreeView1", "Foldery" },
        { "cbMaskaWyswietlanychPlikow", "Maska wyświetlanych plików" },
        { "dfsSystemListView1", "Pliki" },
        { "dfsSystemListView1Szczegoly", "Pliki" },
        { "lb_Linie", "Linie" },
        { "sg_Symbole", "Symbole" },
        { "lb_ASCIIArt", "ASCII obrazki" },
        { "lb_Autotekst", "Autotekst" },
        { "cb_KategorieAutotekstu", "Kategoria autotekstu" },
        { "lb_Emoty", "Emotikony" },
        { "cb_TypEmotow", "Rodzaj emotikon" },
        { "lb_DataDogzina", "Data i godzina" },
        { "cb_ElemetyJezykow", "Język" },
        { "lb_ElementyJezyka", "Elementy języka" },
        { "lb_MojeKontakty", "Moje kontakty" },
        { "e_AddEmail", "Dodaj kontakt do listy" },
        { "sb_AddEmail", "Dodaj kontakt" },
        { "lb_FragmentKodu", "Fragmenty kodu" },
    });
    // Eleven captions never fit one row of a narrow panel: every tab stays in sight in rows.
    m_tabRows = new TabRows(m_pages, bar);
    layout->addWidget(m_tabRows);
    layout->addWidget(m_pages, 1);
    // Tab goes from the tab row into the page shown, before the text beside the bar.
    QWidget::setTabOrder(m_tabRows, m_pages);
    // The newly shown tab's button is resynchronised with its list's selection.
    connect(m_pages, &QTabWidget::currentChanged, this, &SidePanel::tabActivated);
}

QTabWidget* SidePanel::pages()
{
    // Asking for the control builds the whole panel, even while the bar is hidden.
    build();
    return m_pages;
}

TabRows* SidePanel::tabRows()
{
    build();
    return m_tabRows;
}

ColourTab* SidePanel::colours()
{
    build();
    return m_colourTab;
}

bool SidePanel::hasAsciiPictures() const
{
    // The ASCII tab exists from construction, so this needs no build(). A disabled or empty list
    // hides the sub-menus.
    const QListWidget* list = m_asciiTab->list();
    return list && list->isEnabled() && list->count() > 0;
}


SidePanel* SidePanel::of(const QObject* window)
{
    // This depends on the object name set in the constructor; it only looks at direct children of
    // the window.
    return window ? window->findChild<SidePanel*>(QStringLiteral("SidePanel"), Qt::FindDirectChildrenOnly) : nullptr;
}

void SidePanel::buildSplitter()
{
    QWidget* bar = m_window.helpBar();
    // Without a box layout around the bar, the splitter and spacer stay unplaced and hidden.
    auto* row = qobject_cast<QBoxLayout*>(bar->parentWidget()->layout());
    m_splitter = new PanelSplitter(bar, bar->parentWidget());
    m_spacer = new QWidget(bar->parentWidget());
    m_spacer->setObjectName(QStringLiteral("P_Odstep"));
    m_spacer->setFixedWidth(kSplitterWidth);
    // Both are inserted at the same index, so the later splitter pushes the spacer right. With the
    // bar at 0 the order becomes bar, splitter, spacer.
    const int at = row ? row->indexOf(bar) + 1 : -1;
    if (row) {
        row->insertWidget(at, m_spacer);
        row->insertWidget(at, m_splitter);
    }
    m_splitter->hide();
    m_spacer->hide();
}

void SidePanel::placeSplitter()
{
    // isHidden() follows the bar's own flag, so this is right even while the window itself is not
    // shown yet.
    const bool shown = !m_window.helpBar()->isHidden();
    const bool pixels = Settings::integer(QStringLiteral("Editor.HelpBar.Width")) == 1;
    m_splitter->setVisible(shown && pixels);
    m_spacer->setVisible(shown && !pixels);
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.helpBar()) {
        // Showing the bar itself (not the window around it) is switching the panel on.
        if (event->type() == QEvent::ShowToParent) {
            loadLibraries();
            placeSplitter();
        } else if (event->type() == QEvent::HideToParent) {
            placeSplitter();
        }
    } else if (watched == &m_window && event->type() == QEvent::Show) {
        loadOnShow();
    }
    // Events are only watched here, never consumed.
    return QObject::eventFilter(watched, event);
}

void SidePanel::loadLibraries()
{
    // build() comes first because every tab used below, except the contacts tab, is null until
    // then.
    build();
    m_symbolTab->reset();
    m_emoticonTab->load();
    m_dateTab->rebuild();
    m_linesTab->load();
    m_contactsTab->load();
    m_languageTab->load();
    m_colourTab->reset();
    m_fileTab->setUp();
}

void SidePanel::loadOnShow()
{
    m_fragmentTab->load();
    m_asciiTab->load();
    m_autotextTab->load();
}

void SidePanel::addAutotextCategory(const QString& name)
{
    m_autotextTab->addCategory(name);
}

void SidePanel::setAutotextCategories(const QStringList& names)
{
    m_autotextTab->setCategories(names);
}

void SidePanel::refreshSymbolGrid()
{
    // A grid not built yet takes the font and colour when reset() runs.
    if (m_symbolTab)
        m_symbolTab->refreshGrid();
}

void SidePanel::insertSymbol()
{
    // Inserting from a menu can come before the bar was ever shown.
    build();
    m_symbolTab->insertSymbol();
}

void SidePanel::insertAsciiPicture(const QString& path)
{
    m_asciiTab->insertPicture(path);
}

void SidePanel::tabActivated(int index)
{
    // The symbol tab is not a ListTab, so it is handled separately; any other page that is not a
    // ListTab gets no call.
    QWidget* page = m_pages->widget(index);
    if (page == m_symbolTab)
        m_symbolTab->activated();
    else if (auto* tab = qobject_cast<ListTab*>(page))
        tab->activated();
}

} // namespace kalmo
