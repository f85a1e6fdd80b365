/*
 * Attaches and detaches the editor's colouring lexer by component name and keeps the colouring
 * menu's check, the type-font state and Python auto-indent in step with it. Every lexer change
 * goes through attach, which also sets m_attached, m_lexer and m_python; m_checked and
 * m_typeFontEnabled are set by the callers around it. The window's hooks call pickForFile before a
 * load and applyAfterOpen after it, and the link colouring is attached after any type highlighter
 * is dropped. Hotspot clicks open links only while the web-link component is attached.
 */
#include "syntax/ui/SyntaxController.h"

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/ColourScheme.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterTable.h"
#include "syntax/PythonIndent.h"
#include "syntax/WebLinks.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QDesktopServices>
#include <QPointer>

namespace kalmo::syntax
{

namespace
{

// of() finds the controller by this name among the window's direct children.
const QString kObjectName = QStringLiteral("SyntaxController");
const QString kColouringMenu = QStringLiteral("K&olorowanie");
const QString kFontMenu = QStringLiteral("&Format/Czcionka");

bool colouringEnabled()
{
    return Settings::boolean(QStringLiteral("Editor.Highlighters.Enabled"));
}

} // namespace

SyntaxController::SyntaxController(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_editor(window.editor())
{
    setObjectName(kObjectName);
    openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    QsciScintilla* sci = m_editor.widget();
    connect(sci, &QsciScintillaBase::SCN_HOTSPOTCLICK, this, &SyntaxController::onHotspotClick);
    connect(sci, &QsciScintillaBase::SCN_CHARADDED, this, &SyntaxController::onCharAdded);

    SyntaxHooks& hooks = window.syntax();
    hooks.pickForFile = [this](const QString& fileName) { pickForFile(fileName); };
    hooks.applyAfterOpen = [this] { applyAfterOpen(); };
    hooks.pickForNewType = [this](const QString& extension) { pickForNewType(extension); };
    hooks.clear = [this] { clearToPlainText(); };
    hooks.dialogFilters = [this] { return m_set.dialogFilters(); };
    // True only while the form component itself is attached.
    hooks.isFormFile = [this] { return m_attached == kFormComponent; };
    // Whether a lexer is there once the open routine is done: the highlighter picked before the
    // load stays only with colouring on, and the link colouring comes after the load.
    // The editor may outlive this object.
    m_editor.setColouringExpected([self = QPointer<SyntaxController>(this)] {
        // With the controller gone, only the link setting decides.
        return (self && colouringEnabled() && !self->m_attached.isEmpty())
            || Settings::boolean(QStringLiteral("Editor.URL.Enabled"));
    });
    // New colours (scheme, palette, options): the attached lexer is made again with them.
    connect(&window, &MainWindow::coloursChanged, this, [this] {
        // Attaching the same name again builds a new lexer from the current colours and retires
        // the old one.
        if (m_lexer && !m_attached.isEmpty())
            attach(m_attached);
    });
    window.addResetHook([this] {
        removeHighlighter();
        // The menu's check follows the new, uncoloured document.
        m_checked = kNoColouringItem;
    });
    window.addStartupHook(MainWindow::StepHighlighterSettings, [this] { m_set.loadStored(SettingsStore::instance()); });
    window.addStartupHook(MainWindow::StepUrlHighlighting, [this] {
        // The link colours are read again here, after everything else of the start-up. Without
        // stored ones there is nothing to read: building the styles would load every colouring
        // definition before the window first shows.
        SettingsStore& store = SettingsStore::instance();
        if (store.keyExists(highlighterKey(kUrlComponent)))
            m_set.styles(kUrlComponent).load(store, highlighterKey(kUrlComponent));
    });
}

SyntaxController::~SyntaxController() = default;

SyntaxController* SyntaxController::of(const QObject* window)
{
    // A null window gives nullptr; only direct children are searched.
    return window ? window->findChild<SyntaxController*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

bool SyntaxController::isLineLocal(const QString& component)
{
    // Our own definitions (weblinks, nfo, registry, galaxy) whose every context but the first
    // ends at the line end; a test reads the files to keep this list true.
    static const QStringList components { kUrlComponent, kNfoComponent, kRegComponent,
        QStringLiteral("SynGalaxySyn1") };
    // The match is exact on the component name.
    return components.contains(component);
}

void SyntaxController::registerCommands(CommandRegistry& commands)
{
    commands.add({ .name = kNoColouringItem,
        .caption = QStringLiteral("Brak kolorowania"),
        .handler = QStringLiteral("Brakkolorowania1Click"),
        .placements = { { kColouringMenu, 30, {}, {}, true } },
        .run = [this] { noColouringClicked(); },
        .checked = [this] { return m_checked == kNoColouringItem; },
        .radioGroup = QStringLiteral("Kolorowanie") });
    // Rows without a menu item are skipped without using an order number, so the type items get
    // 100, 110, 120… in table order, and only the first passes true as the placement's last field.
    int order = 100;
    bool first = true;
    for (const HighlighterInfo& row : highlighterTable()) {
        if (row.menuItem.isEmpty())
            continue;
        // Each lambda keeps its own copy of the item name.
        const QString item = row.menuItem;
        commands.add({ .name = item,
            .caption = row.caption,
            .handler = QStringLiteral("Delphi1Click"),
            .hint = row.hint,
            .placements = { { kColouringMenu, order, {}, {}, first } },
            .run = [this, item] { typeItemClicked(item); },
            .enabled = [] { return colouringEnabled(); },
            .checked = [this, item] { return m_checked == item; },
            .radioGroup = QStringLiteral("Kolorowanie") });
        order += 10;
        first = false;
    }

    commands.addSubmenu(QStringLiteral("&Format"), QStringLiteral("Czcionka"), 10, QStringLiteral("Czcionka1"));
    const struct {
        const char* name;
        const char* caption;
        const char* handler;
        const char* key;
        int mode;
    } fonts[] = {
        { "FontCONST", "O stałej szerokości", "FontCONSTClick", "Shift+F1", 1 },
        { "FontVAR", "Proporcjonalna", "FontVARClick", "Shift+F2", 2 },
        { "Uytkownika1", "Użytkownika", "Uytkownika1Click", "Shift+F3", 3 },
        { "Zwizanaztypem1", "Związana z typem", "Zwizanaztypem1Click", "Shift+F4", 4 },
    };
    // Mode 4 is the type font: its command runs typeFontClicked and is enabled only through
    // m_typeFontEnabled; modes 1 to 3 set a configured font.
    for (const auto& f : fonts) {
        const int mode = f.mode;
        CommandDefinition definition { .name = QString::fromLatin1(f.name),
            .caption = QString::fromUtf8(f.caption),
            .handler = QString::fromLatin1(f.handler),
            .shortcut = QKeySequence(QString::fromLatin1(f.key)),
            .placements = { { kFontMenu, mode * 10 } },
            .run = [this, mode] { mode == 4 ? typeFontClicked() : fontItemClicked(mode); },
            .checked = [this, mode] { return m_window.fontMode() == mode; },
            .radioGroup = QStringLiteral("Czcionka") };
        if (mode == 4)
            definition.enabled = [this] { return m_typeFontEnabled; };
        commands.add(std::move(definition));
    }
    // Each time "&Format" is shown, the type-font item is enabled only while a component is
    // attached, the web-link one included.
    commands.onMenuShow(QStringLiteral("&Format"), [this] { m_typeFontEnabled = !m_attached.isEmpty(); });
}

// Clears the old lexer's folds first, then either removes the lexer or builds a new one for the
// component. The old lexer is deleted with deleteLater only after the new one is set. An empty
// name restores the editor font only when a lexer was attached.
void SyntaxController::attach(const QString& component)
{
    QsciScintilla* sci = m_editor.widget();
    SyntaxLexer* old = m_lexer;
    // Folds belong to the colouring: another type computes its own, none has none.
    if (old)
        old->clearFolds();
    if (component.isEmpty()) {
        if (old) {
            sci->setLexer(nullptr);
            // Without a lexer the control goes back to the font it had before one was attached.
            m_editor.setEditorFont(m_editor.editorFont(), fontColour());
        }
    } else {
        m_editor.ensureStyles();
        // On a dark background the colours left at their defaults come from the dark set.
        auto* lexer = new SyntaxLexer(m_set.styles(component).shownOn(m_editor.paper(), m_editor.textColour()),
            m_editor.editorFont(), m_editor.textColour(), m_editor.paper(), this);
        // Line-local components tell the lexer that no whole-text pass is needed.
        lexer->setLineLocal(isLineLocal(component));
        lexer->setPaperLook(m_set.styles(component),
            paperColour(QStringLiteral("Editor.Font.Color"), Settings::colour(QStringLiteral("Editor.Font.Color"))),
            paperColour(QStringLiteral("Editor.Color"), Settings::colour(QStringLiteral("Editor.Color"))));
        sci->setLexer(lexer);
        m_lexer = lexer;
        // Only for the web-link component: every style whose element name ends in "URI" becomes a
        // hotspot, so clicks on it reach onHotspotClick.
        if (component == kUrlComponent) {
            const auto& elements = lexer->styles().elements();
            for (size_t i = 0; i < elements.size(); ++i)
                if (elements[i].name.endsWith(QLatin1String("URI")))
                    sci->SendScintilla(QsciScintillaBase::SCI_STYLESETHOTSPOT,
                        static_cast<unsigned long>(lexer->styleOfElement(static_cast<int>(i))), 1L);
        }
    }
    if (old)
        old->deleteLater();
    // m_lexer was already set to the new lexer above; it is cleared only when nothing is attached.
    if (component.isEmpty())
        m_lexer = nullptr;
    m_attached = component;
    m_python = component == kPythonComponent;
}

void SyntaxController::removeHighlighter()
{
    attach(QString());
}

void SyntaxController::pickForFile(const QString& fileName)
{
    attach(m_set.forFileName(fileName));
}

void SyntaxController::attachLinksIfEnabled()
{
    if (Settings::boolean(QStringLiteral("Editor.URL.Enabled")))
        attach(kUrlComponent);
}

QColor SyntaxController::fontColour() const
{
    const int mode = Settings::integer(QStringLiteral("Editor.Font"));
    // Modes outside 1 to 3 fall back to 1: with Editor.Font set to 4, the colour of configured
    // font 1 is used.
    return m_window.configuredFont(mode >= 1 && mode <= 3 ? mode : 1).colour;
}

void SyntaxController::applyTypeFont(const QString& component)
{
    const TypeFont type = typeFont(SettingsStore::instance(), component);
    QFont font = m_editor.editorFont();
    font.setFamily(type.name);
    // The point size is at least 1: a stored size of 0 or less gives 1.
    font.setPointSize(qMax(1, type.size));
    m_editor.setEditorFont(font, fontColour());
}

void SyntaxController::applyConfiguredFont(int mode)
{
    m_window.applyFontMode(mode >= 1 && mode <= 3 ? mode : 1);
}

void SyntaxController::applyAfterOpen()
{
    // With colouring off, the highlighter picked before the load is dropped, no type item is
    // checked, the type font is disabled and only links may be coloured.
    if (!colouringEnabled()) {
        attach(QString());
        m_checked = kNoColouringItem;
        m_typeFontEnabled = false;
        attachLinksIfEnabled();
        return;
    }
    // An unknown item leaves "Brak kolorowania" checked.
    const HighlighterInfo* checked = highlighterInfo(m_set.menuCheckAfterOpening(m_window.fileName()));
    m_checked = checked ? checked->menuItem : kNoColouringItem;
    // A component kept from pickForFile brings its own font in mode 4; otherwise the configured
    // font is used and links may be attached.
    if (!m_attached.isEmpty()) {
        applyTypeFont(m_attached);
        m_window.applyFontMode(4);
    } else {
        applyConfiguredFont(Settings::integer(QStringLiteral("Editor.Font")));
        attachLinksIfEnabled();
    }
    m_typeFontEnabled = true;
}

void SyntaxController::pickForNewType(const QString& extension)
{
    attach(m_set.forTypeKey(extension));
    m_checked = kNoColouringItem;
    // The check goes to the row whose hint, lowercased with a dot in front, equals the lowercased
    // extension: hint "Abc" matches ".ABC".
    for (const HighlighterInfo& row : highlighterTable())
        if (!row.menuItem.isEmpty() && QLatin1Char('.') + row.hint.toLower() == extension.toLower()) {
            m_checked = row.menuItem;
            break;
        }
    m_editor.widget()->setFocus();
}

void SyntaxController::clearToPlainText()
{
    attach(QString());
    m_checked = kNoColouringItem;
    attachLinksIfEnabled();
}

void SyntaxController::typeItemClicked(const QString& menuItem)
{
    const HighlighterInfo* row = highlighterByMenuItem(menuItem);
    if (!row)
        return;
    // The type key has the same dotted form as an extension.
    attach(m_set.forTypeKey(QLatin1Char('.') + row->hint));
    m_editor.widget()->setFocus();
    m_checked = menuItem;
}

void SyntaxController::noColouringClicked()
{
    attach(QString());
    m_checked = kNoColouringItem;
    attachLinksIfEnabled();
    const int mode = Settings::integer(QStringLiteral("Editor.Font"));
    if (mode == 4) {
        m_window.applyFontMode(4);
        // With links on, attachLinksIfEnabled has just set m_attached to the web-link component,
        // so its type font is applied.
        if (!m_attached.isEmpty())
            applyTypeFont(m_attached);
    } else {
        applyConfiguredFont(mode);
    }
}

void SyntaxController::fontItemClicked(int mode)
{
    // The mode is applied, then stored for later sessions.
    m_window.applyFontMode(mode);
    Settings::setInteger(QStringLiteral("Editor.Font"), mode);
}

void SyntaxController::typeFontClicked()
{
    // Refused with an error while nothing is attached; the web-link component counts as attached.
    if (m_attached.isEmpty()) {
        dialogs().error(&m_window, QStringLiteral("Nie wybrano żadnego typu kolorowanie !!!"));
        return;
    }
    m_window.applyFontMode(4);
    Settings::setInteger(QStringLiteral("Editor.Font"), 4);
    applyTypeFont(m_attached);
}

void SyntaxController::onHotspotClick(int position, int modifiers)
{
    if (m_attached != kUrlComponent)
        return;
    // With Editor.URL.CTRL on, only a Ctrl+click opens a link.
    if (Settings::boolean(QStringLiteral("Editor.URL.CTRL")) && !(modifiers & QsciScintillaBase::SCMOD_CTRL))
        return;
    QsciScintilla* sci = m_editor.widget();
    const long line = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long start = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // Both positions go through offsetOfPosition, so the difference is the click's offset within
    // the line in the units linkAt expects.
    const int offset = m_editor.offsetOfPosition(position) - m_editor.offsetOfPosition(start);
    // The control's line numbers start at 0 and the editor's at 1, hence the +1.
    const QString link = linkAt(m_editor.line(static_cast<int>(line) + 1), offset, m_set.styles(kUrlComponent));
    // QUrl::fromUserInput accepts links typed without a scheme.
    if (!link.isEmpty() && openLink)
        openLink(QUrl::fromUserInput(link));
}

void SyntaxController::onCharAdded(int character)
{
    if (!m_python)
        return;
    QsciScintilla* sci = m_editor.widget();
    // In CR-only files a new line ends with '\r'; in the other modes the last character added is
    // '\n'.
    const bool crOnly = sci->eolMode() == QsciScintilla::EolMac;
    if (character != (crOnly ? '\r' : '\n'))
        return;
    const int line = m_editor.caretLine();
    if (line < 2 || !opensPythonBlock(m_editor.line(line - 1)))
        return;
    const long previous
        = sci->SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTATION, static_cast<unsigned long>(line - 2));
    // The caret's line (0-based line - 1) gets the previous line's indentation plus the tab width,
    // at least 1: previous indentation 4 and tab width 4 give 8. The caret then moves to that
    // indentation.
    sci->SendScintilla(QsciScintillaBase::SCI_SETLINEINDENTATION, static_cast<unsigned long>(line - 1),
        previous + qMax(1, m_window.tabWidth()));
    sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
        static_cast<unsigned long>(
            sci->SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(line - 1))));
}

} // namespace kalmo::syntax
