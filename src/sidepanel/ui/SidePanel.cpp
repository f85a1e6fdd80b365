#include "sidepanel/ui/SidePanel.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "core/LineBreaks.h"
#include "documents/DocumentRules.h"
#include "settings/Catalogue.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/Contacts.h"
#include "sidepanel/LibraryFolder.h"
#include "sidepanel/ui/ColourTab.h"
#include "sidepanel/ui/FileManagerTab.h"
#include "sidepanel/ui/PanelList.h"
#include "textops/DateFormat.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace kalmo
{

namespace
{

constexpr int kSplitterWidth = 7;
constexpr int kMinPanelWidth = 100;

const char* const kAsciiMenu = "&Wstaw/ASCII obrazek";

QString asciiContextMenu()
{
    return kContextMenu + QStringLiteral("/Wstaw/ASCII obrazek");
}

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
        m_startX = event->globalPos().x();
        m_startWidth = m_panel->width();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const int limit = qMax(kMinPanelWidth, window()->width() - kMinPanelWidth);
        m_panel->setFixedWidth(qBound(kMinPanelWidth, m_startWidth + event->globalPos().x() - m_startX, limit));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Pix"), m_panel->width());
    }

private:
    QWidget* m_panel;
    int m_startX = 0;
    int m_startWidth = 0;
};

QPushButton* insertButton(const QString& name, QWidget* parent, const QString& caption = QStringLiteral("Wstaw"))
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setEnabled(false);
    return b;
}

QWidget* tabPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    return page;
}

QVBoxLayout* layoutOf(QWidget* page)
{
    return static_cast<QVBoxLayout*>(page->layout());
}

} // namespace

SidePanel::SidePanel(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_editor(window.editor())
{
    setObjectName(QStringLiteral("SidePanel"));
    QWidget* bar = window.helpBar();
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(bar);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Eleven captions never fit a narrow panel on one row: the row scrolls.
    m_pages->setUsesScrollButtons(true);
    m_pages->setElideMode(Qt::ElideNone);
    layout->addWidget(m_pages);

    m_fileTab = new FileManagerTab(window);
    m_pages->addTab(m_fileTab, QStringLiteral("Menedżer plików"));
    m_pages->addTab(buildLinesTab(), QStringLiteral("Linia"));
    m_pages->addTab(buildSymbolTab(), QStringLiteral("Symbol"));
    m_pages->addTab(buildAsciiTab(), QStringLiteral("ASCII Obrazek"));
    m_colourTab = new ColourTab(m_editor);
    m_pages->addTab(m_colourTab, QStringLiteral("Kolor HTML"));
    m_pages->addTab(buildAutotextTab(), QStringLiteral("Autotekst"));
    m_pages->addTab(buildEmoticonTab(), QStringLiteral("Emotikony"));
    m_pages->addTab(buildDateTab(), QStringLiteral("Data i godzina"));
    m_pages->addTab(buildLanguageTab(), QStringLiteral("Elementy języków"));
    m_pages->addTab(buildContactsTab(), QStringLiteral("Moje kontakty"));
    m_pages->addTab(buildFragmentTab(), QStringLiteral("Fragment kodu"));
    m_pages->setCurrentIndex(0);
    connect(m_pages, &QTabWidget::currentChanged, this, &SidePanel::tabActivated);

    buildSplitter();
    bar->installEventFilter(this);
    window.installEventFilter(this);
}

SidePanel* SidePanel::of(const QObject* window)
{
    return window ? window->findChild<SidePanel*>(QStringLiteral("SidePanel"), Qt::FindDirectChildrenOnly) : nullptr;
}

void SidePanel::buildSplitter()
{
    QWidget* bar = m_window.helpBar();
    auto* row = qobject_cast<QBoxLayout*>(bar->parentWidget()->layout());
    m_splitter = new PanelSplitter(bar, bar->parentWidget());
    m_spacer = new QWidget(bar->parentWidget());
    m_spacer->setObjectName(QStringLiteral("P_Odstep"));
    m_spacer->setFixedWidth(kSplitterWidth);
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
    } else if (m_ascii && watched == m_ascii->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->modifiers() & Qt::ControlModifier) {
            if (QListWidgetItem* item = m_ascii->itemAt(mouse->pos()))
                dialogs().message(
                    &m_window, { QString(), item->text(), MessageIcon::None, static_cast<Answers>(Answer::Ok) });
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Linia -------------------------------------------------------------------------------------

QWidget* SidePanel::buildLinesTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_W_Linia"));
    m_lines = new PanelList(QStringLiteral("lb_Linie"), page);
    m_insertLine = insertButton(QStringLiteral("sb_WstawLinie"), page);
    m_lines->setButton(m_insertLine);
    layoutOf(page)->addWidget(m_lines);
    layoutOf(page)->addWidget(m_insertLine);
    connect(m_lines, &PanelList::chosen, this, &SidePanel::insertLine);
    connect(m_insertLine, &QPushButton::clicked, this, &SidePanel::insertLine);
    return page;
}

void SidePanel::insertLine()
{
    if (m_editor.isReadOnly() || !m_lines->hasChosenItem())
        return;
    insertFromList(m_lines, panelSeparatorLine(m_lines->currentItem()->text(), m_window.lineLength()));
}

void SidePanel::insertFromList(PanelList*, const QString& text, bool focusEditor)
{
    insertAtCaret(m_editor, text);
    if (focusEditor)
        m_editor.widget()->setFocus();
}

// ---- Symbol ------------------------------------------------------------------------------------

QWidget* SidePanel::buildSymbolTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_Symbol"));
    m_symbols = new QTableWidget(kGridRows, kGridColumns, page);
    m_symbols->setObjectName(QStringLiteral("sg_Symbole"));
    m_symbols->horizontalHeader()->hide();
    m_symbols->verticalHeader()->hide();
    m_symbols->horizontalHeader()->setDefaultSectionSize(60);
    m_symbols->verticalHeader()->setDefaultSectionSize(24);
    m_symbols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_symbols->setSelectionMode(QAbstractItemView::SingleSelection);
    m_symbolLabel = new QLabel(page);
    m_symbolLabel->setObjectName(QStringLiteral("l_Znak"));
    m_insertSymbol = insertButton(QStringLiteral("sb_WstawSymbol"), page);
    layoutOf(page)->addWidget(m_symbols);
    layoutOf(page)->addWidget(m_symbolLabel);
    layoutOf(page)->addWidget(m_insertSymbol);
    connect(
        m_symbols, &QTableWidget::currentCellChanged, this, [this](int row, int column) { chooseSymbol(row, column); });
    connect(m_symbols, &QTableWidget::cellDoubleClicked, this, &SidePanel::insertSymbol);
    connect(m_insertSymbol, &QPushButton::clicked, this, &SidePanel::insertSymbol);
    auto* enter = new QAction(m_symbols);
    enter->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    enter->setShortcutContext(Qt::WidgetShortcut);
    connect(enter, &QAction::triggered, this, &SidePanel::insertSymbol);
    m_symbols->addAction(enter);
    return page;
}

void SidePanel::fillSymbols()
{
    m_symbols->setUpdatesEnabled(false);
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c) {
            auto* item = new QTableWidgetItem(gridSymbol(kGridColumns * r + c));
            item->setTextAlignment(Qt::AlignCenter);
            m_symbols->setItem(r, c, item);
        }
    m_symbols->setFont(m_editor.editorFont());
    QPalette p = m_symbols->palette();
    p.setColor(QPalette::Base, m_editor.widget()->paper());
    m_symbols->setPalette(p);
    m_symbols->setUpdatesEnabled(true);
}

void SidePanel::chooseSymbol(int row, int column)
{
    if (row < 0 || column < 0)
        return;
    const int number = kGridColumns * row + column;
    m_chosenSymbol = gridSymbol(number);
    m_insertSymbol->setEnabled(!m_chosenSymbol.isEmpty());
    m_symbolLabel->setText(
        QStringLiteral("Znak: \"") + m_chosenSymbol + QStringLiteral("\"\nKod ASCII: ") + QString::number(number));
}

void SidePanel::insertSymbol()
{
    if (!m_chosenSymbol.isEmpty())
        insertAtCaret(m_editor, m_chosenSymbol);
}

// ---- ASCII Obrazek -----------------------------------------------------------------------------

QWidget* SidePanel::buildAsciiTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_ASCIIArt"));
    m_ascii = new PanelList(QStringLiteral("lb_ASCIIArt"), page);
    m_insertAscii = insertButton(QStringLiteral("sb_WstawAsciiArt"), page);
    m_ascii->setButton(m_insertAscii);
    layoutOf(page)->addWidget(m_ascii);
    layoutOf(page)->addWidget(m_insertAscii);
    m_ascii->viewport()->installEventFilter(this);
    connect(m_ascii, &PanelList::chosen, this, [this] {
        if (!m_editor.isReadOnly())
            insertAsciiPicture(m_ascii->currentItem()->data(Qt::UserRole).toString());
    });
    connect(m_insertAscii, &QPushButton::clicked, this, [this] {
        if (m_editor.isReadOnly() || !m_ascii->hasChosenItem())
            return;
        insertAsciiPicture(m_ascii->currentItem()->data(Qt::UserRole).toString());
        m_editor.widget()->setFocus();
    });
    return page;
}

void SidePanel::insertAsciiPicture(const QString& path)
{
    if (m_editor.isReadOnly())
        return;
    const auto text = QFileInfo(path).isFile() ? asciiPictureText(path) : std::nullopt;
    if (!text) {
        dialogs().error(&m_window,
            QStringLiteral("Wskazany ASCII Obrazek nie istnieje !!!\n\nPobierz pełną wersję "
                           "programu ze strony ")
                + makerAddress());
        return;
    }
    insertAtCaret(m_editor, *text);
}

void SidePanel::loadAsciiPictures()
{
    QStringList names;
    QStringList paths;
    for (const LibraryItem& item : listLibraryFolder(kAsciiArtFolder, QStringLiteral(".art"))) {
        names << item.name;
        paths << item.path;
    }
    m_ascii->fill(names, paths);
    m_ascii->setEnabled(!names.isEmpty());
    // The window is shown again after every un-minimise: the earlier items go first.
    for (const QPointer<QAction>& a : m_asciiMenuItems)
        delete a.data();
    m_asciiMenuItems.clear();
    for (const QString& menuPath : { QString::fromLatin1(kAsciiMenu), asciiContextMenu() }) {
        QMenu* menu = m_window.commands().menu(menuPath);
        if (!menu)
            continue;
        for (int i = 0; i < names.size(); ++i) {
            QAction* a = menu->addAction(names.at(i));
            const QString path = paths.at(i);
            a->setToolTip(path);
            a->setStatusTip(path);
            connect(a, &QAction::triggered, this, [this, path] { insertAsciiPicture(path); });
            m_asciiMenuItems.emplace_back(a);
        }
    }
}

// ---- Autotekst ---------------------------------------------------------------------------------

QWidget* SidePanel::buildAutotextTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_AutoText"));
    m_autotextCategories = new QComboBox(page);
    m_autotextCategories->setObjectName(QStringLiteral("cb_KategorieAutotekstu"));
    m_autotext = new PanelList(QStringLiteral("lb_Autotekst"), page);
    m_insertAutotext = insertButton(QStringLiteral("sb_WstawAutotekst"), page);
    m_autotext->setButton(m_insertAutotext);
    layoutOf(page)->addWidget(m_autotextCategories);
    layoutOf(page)->addWidget(m_autotext);
    layoutOf(page)->addWidget(m_insertAutotext);
    connect(m_autotextCategories, &QComboBox::textActivated, this, &SidePanel::loadAutotextCategory);
    connect(m_autotext, &PanelList::chosen, this, &SidePanel::insertAutotext);
    connect(m_insertAutotext, &QPushButton::clicked, this, &SidePanel::insertAutotext);
    return page;
}

void SidePanel::loadAutotextCategory(const QString& category)
{
    const QString path = libraryFile(kAutotextFile);
    if (!QFileInfo(path).isFile())
        return;
    const LibraryIni ini = LibraryIni::load(path).ini;
    m_autotext->fill(autotextEntries(ini, category));
    m_autotext->setEnabled(m_autotext->count() > 0);
}

void SidePanel::insertAutotext()
{
    if (m_autotext->hasChosenItem())
        insertFromList(m_autotext, m_autotext->currentItem()->text());
}

// ---- Emotikony ---------------------------------------------------------------------------------

QWidget* SidePanel::buildEmoticonTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_EmotIkony"));
    m_emoticonTypes = new QComboBox(page);
    m_emoticonTypes->setObjectName(QStringLiteral("cb_TypEmotow"));
    m_emoticonTypes->setEditable(true);
    m_emoticonTypes->setInsertPolicy(QComboBox::NoInsert);
    QStringList captions;
    for (const EmoticonType& t : emoticonTypes())
        captions << t.caption;
    sortLikeList(captions);
    m_emoticonTypes->addItems(captions);
    m_emoticonTypes->setCurrentText(QStringLiteral("Buźki"));
    m_emoticons = new PanelList(QStringLiteral("lb_Emoty"), page);
    QFont font(QStringLiteral("Lucida Console"), 10);
    font.setStyleHint(QFont::Monospace);
    m_emoticons->setFont(font);
    m_insertEmoticon = insertButton(QStringLiteral("sb_WstawEmoty"), page);
    m_emoticons->setButton(m_insertEmoticon);
    layoutOf(page)->addWidget(m_emoticonTypes);
    layoutOf(page)->addWidget(m_emoticons);
    layoutOf(page)->addWidget(m_insertEmoticon);
    connect(m_emoticonTypes, &QComboBox::currentTextChanged, this, &SidePanel::loadEmoticonType);
    connect(m_emoticons, &PanelList::chosen, this, &SidePanel::insertEmoticon);
    connect(m_insertEmoticon, &QPushButton::clicked, this, &SidePanel::insertEmoticon);
    return page;
}

void SidePanel::loadEmoticonType(const QString& text)
{
    m_emoticonTexts.clear();
    QStringList shown;
    const EmoticonType* type = emoticonType(text);
    const QString path = type ? libraryFile(type->file) : QString();
    if (type && QFileInfo(path).isFile()) {
        for (const Emoticon& e : emoticons(LibraryIni::load(path).ini)) {
            shown << e.description;
            m_emoticonTexts << e.text;
        }
    }
    m_emoticons->fill(shown);
    m_insertEmoticon->setEnabled(false);
}

void SidePanel::insertEmoticon()
{
    const int row = m_emoticons->currentRow();
    if (m_emoticons->hasChosenItem() && row < m_emoticonTexts.size())
        insertFromList(m_emoticons, m_emoticonTexts.at(row));
}

// ---- Data i godzina ----------------------------------------------------------------------------

QWidget* SidePanel::buildDateTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_dataGodzina"));
    m_dates = new PanelList(QStringLiteral("lb_DataDogzina"), page);
    m_insertDate = insertButton(QStringLiteral("sb_WstawDataGodzina"), page);
    m_dates->setButton(m_insertDate);
    layoutOf(page)->addWidget(m_dates);
    layoutOf(page)->addWidget(m_insertDate);
    connect(m_dates, &PanelList::chosen, this, &SidePanel::insertDate);
    connect(m_insertDate, &QPushButton::clicked, this, &SidePanel::insertDate);
    return page;
}

void SidePanel::rebuildDates()
{
    QStringList values;
    for (const DateTimeForm& form : dateTimeForms(QDateTime::currentDateTime()))
        values << form.value;
    m_dates->fill(values);
}

void SidePanel::insertDate()
{
    if (m_dates->hasChosenItem())
        insertFromList(m_dates, m_dates->currentItem()->text());
}

// ---- Elementy języków --------------------------------------------------------------------------

QWidget* SidePanel::buildLanguageTab()
{
    QWidget* page = tabPage(QStringLiteral("ts_ElementyJezyka"));
    layoutOf(page)->addWidget(new QLabel(QStringLiteral("Język:"), page));
    m_languages = new QComboBox(page);
    m_languages->setObjectName(QStringLiteral("cb_ElemetyJezykow"));
    layoutOf(page)->addWidget(m_languages);
    layoutOf(page)->addWidget(new QLabel(QStringLiteral("Elementy języka:"), page));
    m_elements = new PanelList(QStringLiteral("lb_ElementyJezyka"), page);
    m_insertElement = insertButton(QStringLiteral("sb_WstawElementyJezyka"), page);
    m_elements->setButton(m_insertElement);
    layoutOf(page)->addWidget(m_elements);
    layoutOf(page)->addWidget(m_insertElement);
    connect(m_languages, &QComboBox::currentIndexChanged, this,
        [this](int index) { loadLanguage(m_languagePaths.value(index)); });
    connect(m_elements, &PanelList::chosen, this, &SidePanel::insertLanguageElement);
    connect(m_insertElement, &QPushButton::clicked, this, &SidePanel::insertLanguageElement);
    return page;
}

void SidePanel::loadLanguage(const QString& path)
{
    const auto lines = path.isEmpty() ? std::nullopt : readLibraryLines(path);
    m_elements->fill(lines.value_or(QStringList()));
    if (!lines)
        m_insertElement->setEnabled(false);
}

void SidePanel::insertLanguageElement()
{
    if (m_elements->hasChosenItem())
        insertFromList(m_elements, m_elements->currentItem()->text());
}

// ---- Moje kontakty -----------------------------------------------------------------------------

QWidget* SidePanel::buildContactsTab()
{
    QWidget* page = tabPage(QStringLiteral("TabSheet1"));
    m_contacts = new PanelList(QStringLiteral("lb_MojeKontakty"), page);
    layoutOf(page)->addWidget(m_contacts);
    layoutOf(page)->addWidget(new QLabel(QStringLiteral("Dodaj kontakt do listy"), page));
    auto* row = new QHBoxLayout;
    m_newContact = new QLineEdit(page);
    m_newContact->setObjectName(QStringLiteral("e_AddEmail"));
    m_addContact = new QToolButton(page);
    m_addContact->setObjectName(QStringLiteral("sb_AddEmail"));
    m_addContact->setText(QStringLiteral("+"));
    m_addContact->setEnabled(false);
    row->addWidget(m_newContact, 1);
    row->addWidget(m_addContact);
    layoutOf(page)->addLayout(row);
    m_send = insertButton(QStringLiteral("sb_Wyslij"), page, QStringLiteral("Wyślij"));
    m_contacts->setButton(m_send);
    layoutOf(page)->addWidget(m_send);
    const auto send = [this] {
        if (m_contacts->hasChosenItem() && sendTo)
            sendTo(m_contacts->currentItem()->text());
    };
    connect(m_contacts, &PanelList::chosen, this, send);
    connect(m_send, &QPushButton::clicked, this, send);
    // Without the mail feature there is nothing to send with.
    connect(m_contacts, &QListWidget::itemSelectionChanged, this, [this] {
        if (!sendTo)
            m_send->setEnabled(false);
    });
    connect(m_newContact, &QLineEdit::textChanged, this, &SidePanel::contactTyped);
    connect(m_addContact, &QToolButton::clicked, this, &SidePanel::addContact);
    return page;
}

void SidePanel::contactTyped(const QString& text)
{
    if (!contactTextAllowed(text)) {
        dialogs().error(&m_window,
            QStringLiteral("Podany adres e-mail zawiera nieprawidłowy znak(i).\rPoprawny adres "
                           "zawiera litery od 'a' do 'z' (bez polskich znaków) oraz cyfry od "
                           "'0' do '9' a także znaki '-', '_' i '@'."));
        m_newContact->clear();
    }
    m_addContact->setEnabled(!m_newContact->text().isEmpty());
}

void SidePanel::addContact()
{
    const QString address = m_newContact->text();
    QStringList listed;
    for (int i = 0; i < m_contacts->count(); ++i)
        listed << m_contacts->item(i)->text();
    switch (checkNewContact(address, listed)) {
    case ContactCheck::NoAt:
        dialogs().error(&m_window, QStringLiteral("Podano niepoprawny adres e-mail !!!"));
        return;
    case ContactCheck::AlreadyListed:
        dialogs().warning(&m_window, QStringLiteral("Podany e-mail jest już dodany listy !!!"));
        return;
    case ContactCheck::Ok:
        break;
    }
    listed << address;
    sortLikeList(listed);
    m_contacts->fill(listed);
    m_contacts->setEnabled(true);
    m_newContact->clear();
    // The new contact stays listed even when the file cannot be written.
    const ContactsWrite written = writeContacts(listed);
    if (!written.ok)
        dialogs().error(&m_window, written.message);
}

// ---- Fragment kodu -----------------------------------------------------------------------------

QWidget* SidePanel::buildFragmentTab()
{
    QWidget* page = tabPage(QStringLiteral("TabSheet2"));
    m_fragments = new PanelList(QStringLiteral("lb_FragmentKodu"), page);
    m_insertFragment = insertButton(QStringLiteral("sb_FK_Wstaw"), page);
    m_addFragment = new QPushButton(QStringLiteral("Dodaj"), page);
    m_addFragment->setObjectName(QStringLiteral("sb_FK_Dodaj"));
    m_fragments->setButton(m_insertFragment);
    layoutOf(page)->addWidget(m_fragments);
    auto* row = new QHBoxLayout;
    row->addWidget(m_insertFragment);
    row->addWidget(m_addFragment);
    layoutOf(page)->addLayout(row);
    connect(m_fragments, &PanelList::chosen, this, &SidePanel::insertFragment);
    connect(m_insertFragment, &QPushButton::clicked, this, &SidePanel::insertFragment);
    connect(m_addFragment, &QPushButton::clicked, this, [this] {
        if (addFragment)
            addFragment();
    });
    return page;
}

void SidePanel::loadFragments()
{
    const QString path = libraryFile(kFragmentsFile);
    if (QFileInfo(path).isFile()) {
        m_fragments->fill(fragmentNames(LibraryIni::load(path).ini));
        m_fragments->setEnabled(m_fragments->count() > 0);
    } else {
        m_fragments->fill({});
        m_fragments->setEnabled(false);
    }
    m_addFragment->setEnabled(static_cast<bool>(addFragment));
}

void SidePanel::insertFragment()
{
    if (m_editor.isReadOnly() || !m_fragments->hasChosenItem())
        return;
    const QString path = libraryFile(kFragmentsFile);
    if (!QFileInfo(path).isFile()) {
        dialogs().error(&m_window,
            QStringLiteral("Plik z fragmentami kodów nie istnieje, proszę pobrać pełną wersję "
                           "programu ze strony ")
                + makerAddress());
        return;
    }
    const LibraryIni ini = LibraryIni::load(path).ini;
    const QStringList lines
        = fragmentLines(ini.value(QStringLiteral("Nazwy"), m_fragments->currentItem()->text(), QString()));
    if (lines.isEmpty()) {
        dialogs().warning(&m_window, QStringLiteral("Wybrany fragment kodu jest pusty, nie zawiera żadnego znaku !!!"));
        return;
    }
    insertFromList(m_fragments, linesWithBreaks(lines));
}

// ---- Loading -----------------------------------------------------------------------------------

void SidePanel::loadLibraries()
{
    m_lines->fill({});
    m_emoticons->fill({});
    m_emoticonTexts.clear();
    m_chosenSymbol.clear();
    m_symbolLabel->clear();
    fillSymbols();
    m_insertSymbol->setEnabled(false);

    const EmoticonType* first = nullptr;
    for (const EmoticonType& t : emoticonTypes())
        if (QFileInfo(libraryFile(t.file)).isFile()) {
            first = &t;
            break;
        }
    m_emoticons->setEnabled(first != nullptr);
    if (first) {
        m_emoticonTypes->setCurrentText(first->caption);
        loadEmoticonType(first->caption);
    } else {
        m_emoticonTypes->clear();
        m_emoticonTypes->setCurrentText(QString());
    }

    rebuildDates();

    const auto lines = readLibraryLines(libraryFile(kLinesFile));
    QStringList patterns = lines.value_or(QStringList());
    sortLikeList(patterns);
    m_lines->fill(patterns);
    m_lines->setEnabled(lines.has_value());

    bool contactsExist = false;
    m_contacts->fill(readContacts(&contactsExist));
    m_contacts->setEnabled(contactsExist);
    m_newContact->clear();

    m_languagePaths.clear();
    QStringList languages;
    for (const LibraryItem& item : listLibraryFolder(kKeywordsFolder, QStringLiteral(".kw"))) {
        languages << item.name;
        m_languagePaths << item.path;
    }
    {
        const QSignalBlocker block(m_languages);
        m_languages->clear();
        m_languages->addItems(languages);
    }
    m_languages->setEnabled(!languages.isEmpty());
    m_elements->setEnabled(!languages.isEmpty());
    if (languages.isEmpty()) {
        m_elements->fill({});
    } else {
        m_languages->setCurrentIndex(0);
        loadLanguage(m_languagePaths.first());
    }

    m_colourTab->reset();
    m_fileTab->setUp();
}

void SidePanel::loadOnShow()
{
    loadFragments();
    loadAsciiPictures();
    const QString path = libraryFile(kAutotextFile);
    if (QFileInfo(path).isFile()) {
        const LibraryIni ini = LibraryIni::load(path).ini;
        {
            const QSignalBlocker block(m_autotextCategories);
            m_autotextCategories->clear();
            m_autotextCategories->addItems(autotextCategories(ini));
            m_autotextCategories->setCurrentIndex(0);
        }
        m_autotext->fill(autotextEntries(ini, m_autotextCategories->currentText()));
        m_autotext->setEnabled(m_autotext->count() > 0);
    } else {
        m_autotext->setEnabled(false);
    }
}

void SidePanel::addAutotextCategory(const QString& name)
{
    QStringList names;
    for (int i = 0; i < m_autotextCategories->count(); ++i)
        names << m_autotextCategories->itemText(i);
    names << name;
    names.sort(Qt::CaseInsensitive);
    setAutotextCategories(names);
}

void SidePanel::setAutotextCategories(const QStringList& names)
{
    const QString current = m_autotextCategories->currentText();
    const QSignalBlocker block(m_autotextCategories);
    m_autotextCategories->clear();
    m_autotextCategories->addItems(names);
    m_autotextCategories->setCurrentIndex(qMax(0, names.indexOf(current)));
}

void SidePanel::refreshSymbolGrid()
{
    m_symbols->setFont(m_editor.editorFont());
    QPalette p = m_symbols->palette();
    p.setColor(QPalette::Base, m_editor.widget()->paper());
    m_symbols->setPalette(p);
}

void SidePanel::tabActivated(int index)
{
    QWidget* page = m_pages->widget(index);
    if (page == m_dates->parentWidget())
        rebuildDates();
    if (page == m_symbols->parentWidget()) {
        m_insertSymbol->setEnabled(!m_chosenSymbol.isEmpty());
        refreshSymbolGrid();
    }
    for (PanelList* list : { m_lines, m_ascii, m_autotext, m_emoticons, m_dates, m_elements, m_contacts, m_fragments })
        if (list->parentWidget() == page)
            list->refreshButton();
    if (page == m_contacts->parentWidget() && !sendTo)
        m_send->setEnabled(false);
}

} // namespace kalmo
