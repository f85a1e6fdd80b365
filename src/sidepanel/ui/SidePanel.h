#pragma once
// The help bar (Panel1): the tabbed control PageControl1 with its eleven tabs, the splitter or
// spacer beside it, and the loading of the libraries. One SidePanel lives as a child of the main
// window; the side-panel feature creates it and hooks it into the window's placeholder.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;

namespace kalmo
{

class ColourTab;
class Editor;
class FileManagerTab;
class MainWindow;
class PanelList;
struct Emoticon;

class SidePanel : public QObject
{
    Q_OBJECT
public:
    explicit SidePanel(MainWindow& window);

    /// The panel of a main window (nullptr when the feature is not installed).
    static SidePanel* of(const QObject* window);

    QTabWidget* pages() const { return m_pages; }
    FileManagerTab* fileManager() const { return m_fileTab; }
    /// The symbol grid takes the editor's font and page colour (after the options change them).
    void refreshSymbolGrid();
    ColourTab* colours() const { return m_colourTab; }

    /// Loads every library of the panel (switched on; start-up with the panel on).
    void loadLibraries();
    /// Autotext, ASCII pictures and code fragments: every showing of the main window.
    void loadOnShow();
    /// The options page's new autotext categories reach the tab at once (the list stays sorted).
    void addAutotextCategory(const QString& name);
    void setAutotextCategories(const QStringList& names);

    /// Sending the document to a contact; the mail feature sets it ("Wyślij" stays disabled without).
    std::function<void(const QString& address)> sendTo;
    /// Adding a code fragment in the options dialog; "Dodaj" stays disabled without it.
    std::function<void()> addFragment;

    // Inserts of the tabs (also the buttons' actions).
    void insertLine();
    void insertSymbol();
    void insertAsciiPicture(const QString& path);
    void insertAutotext();
    void insertEmoticon();
    void insertDate();
    void insertLanguageElement();
    void insertFragment();
    void addContact();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLinesTab();
    QWidget* buildSymbolTab();
    QWidget* buildAsciiTab();
    QWidget* buildAutotextTab();
    QWidget* buildEmoticonTab();
    QWidget* buildDateTab();
    QWidget* buildLanguageTab();
    QWidget* buildContactsTab();
    QWidget* buildFragmentTab();
    void buildSplitter();
    void placeSplitter();
    void tabActivated(int index);

    void fillSymbols();
    void chooseSymbol(int row, int column);
    void loadEmoticonType(const QString& text);
    void rebuildDates();
    void loadLanguage(const QString& name);
    void contactTyped(const QString& text);
    void loadAsciiPictures();
    void loadAutotextCategory(const QString& category);
    void loadFragments();
    void insertFromList(PanelList* list, const QString& text, bool focusEditor = true);

    MainWindow& m_window;
    Editor& m_editor;
    QTabWidget* m_pages = nullptr;
    QWidget* m_splitter = nullptr;
    QWidget* m_spacer = nullptr;
    FileManagerTab* m_fileTab = nullptr;
    ColourTab* m_colourTab = nullptr;

    PanelList* m_lines = nullptr;
    QPushButton* m_insertLine = nullptr;
    QTableWidget* m_symbols = nullptr;
    QPushButton* m_insertSymbol = nullptr;
    QLabel* m_symbolLabel = nullptr;
    QString m_chosenSymbol;
    PanelList* m_ascii = nullptr;
    QPushButton* m_insertAscii = nullptr;
    std::vector<QPointer<QAction>> m_asciiMenuItems;
    QComboBox* m_autotextCategories = nullptr;
    PanelList* m_autotext = nullptr;
    QPushButton* m_insertAutotext = nullptr;
    QComboBox* m_emoticonTypes = nullptr;
    PanelList* m_emoticons = nullptr;
    QStringList m_emoticonTexts;
    QPushButton* m_insertEmoticon = nullptr;
    PanelList* m_dates = nullptr;
    QPushButton* m_insertDate = nullptr;
    QComboBox* m_languages = nullptr;
    QStringList m_languagePaths;
    PanelList* m_elements = nullptr;
    QPushButton* m_insertElement = nullptr;
    PanelList* m_contacts = nullptr;
    QLineEdit* m_newContact = nullptr;
    QToolButton* m_addContact = nullptr;
    QPushButton* m_send = nullptr;
    PanelList* m_fragments = nullptr;
    QPushButton* m_insertFragment = nullptr;
    QPushButton* m_addFragment = nullptr;
};

} // namespace kalmo
