#pragma once
// The help bar (Panel1): the tabbed control PageControl1 with its eleven tabs (each a class of its
// own), its tab row in several rows, the splitter or spacer beside it, and the loading of the
// libraries. One SidePanel lives as a child of the main window; the side-panel feature creates it
// and hooks it into the window's placeholder. Most tabs are built when the bar is first shown or
// asked for: a bar many users never switch on costs neither start-up time nor memory. The tabs
// whose lists fill menus at every showing of the window (ASCII pictures, autotext, code fragments)
// and the contacts exist from the start.

#include <QObject>
#include <functional>
#include <vector>

class QTabWidget;
class QWidget;

namespace kalmo
{

class AsciiPictureTab;
class AutotextTab;
class ColourTab;
class ContactsTab;
class DateTab;
class EmoticonTab;
class FileManagerTab;
class FragmentTab;
class LanguageTab;
class LinesTab;
class MainWindow;
class SymbolTab;
class TabRows;

class SidePanel : public QObject
{
    Q_OBJECT
public:
    explicit SidePanel(MainWindow& window);

    /// The panel of a main window (nullptr when the feature is not installed).
    static SidePanel* of(const QObject* window);

    /// The tabbed control and the tab row; asking builds the panel.
    QTabWidget* pages();
    TabRows* tabRows();
    ColourTab* colours();
    /// The file manager once the panel is built, nullptr before: it takes its settings when built.
    FileManagerTab* fileManager() const { return m_fileTab; }
    /// Whether the ASCII picture list has pictures (the "ASCII obrazek" sub-menus show only then).
    bool hasAsciiPictures() const;
    /// The symbol grid takes the editor's font and page colour (after the options change them);
    /// a grid not built yet takes them when it is.
    void refreshSymbolGrid();

    /// Loads every library of the panel (switched on; start-up with the panel on).
    void loadLibraries();
    /// Autotext, ASCII pictures and code fragments: every showing of the main window.
    void loadOnShow();
    /// The options page's new autotext categories reach the tab at once (the list stays sorted).
    void addAutotextCategory(const QString& name);
    void setAutotextCategories(const QStringList& names);

    void insertSymbol();
    void insertAsciiPicture(const QString& path);

private:
    /// Builds the tabbed control with every tab and the tab row, once.
    void build();
    /// The tabs there from the start.
    std::vector<QWidget*> earlyTabs() const;
    void buildSplitter();
    void placeSplitter();
    void tabActivated(int index);
    bool eventFilter(QObject* watched, QEvent* event) override;

    MainWindow& m_window;
    QTabWidget* m_pages = nullptr;
    TabRows* m_tabRows = nullptr;
    QWidget* m_splitter = nullptr;
    QWidget* m_spacer = nullptr;
    FileManagerTab* m_fileTab = nullptr;
    LinesTab* m_linesTab = nullptr;
    SymbolTab* m_symbolTab = nullptr;
    AsciiPictureTab* m_asciiTab = nullptr;
    ColourTab* m_colourTab = nullptr;
    AutotextTab* m_autotextTab = nullptr;
    EmoticonTab* m_emoticonTab = nullptr;
    DateTab* m_dateTab = nullptr;
    LanguageTab* m_languageTab = nullptr;
    ContactsTab* m_contactsTab;
    FragmentTab* m_fragmentTab;

public:
    /// Sending the document to a contact; the mail feature sets it ("Wyślij" stays disabled without).
    std::function<void(const QString& address)>& sendTo;
    /// Adding a code fragment in the options dialog; "Dodaj" stays disabled without it.
    std::function<void()>& addFragment;
};

} // namespace kalmo
