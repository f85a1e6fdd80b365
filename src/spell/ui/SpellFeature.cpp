// Spell checking in the main window: "&Pisownia" in "N&arzędzia" (checking on and off with
// Shift+F7, the language of the document), the corrections at the top of the editor's context
// menu when it opens on an underlined word, and the stored options applied at start-up.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "spell/ui/SpellHighlighter.h"
#include "spell/ui/SpellMenus.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace kalmo::spell
{

namespace
{

// Path of the submenu registered below: the toggle and every language item are placed in it, and
// its menu-show hook renames the toggle.
const QString kSpellingMenu = QStringLiteral("N&arzędzia/Pisownia");
const QString kToggleCommand = QStringLiteral("SprawdzajPisownie1");
const QString kToggleCaption = QStringLiteral("&Sprawdzaj pisownię");

// The stored options, as start-up and the options dialog apply them.
void applyStored(SpellHighlighter& spell)
{
    // setColour falls back to red for an invalid stored colour, and setLanguage falls back to the
    // default language for an empty one.
    spell.setColour(colourFromCode(Settings::colour(QStringLiteral("Spelling.UnderlineColour"))));
    spell.setLanguage(Settings::text(QStringLiteral("Spelling.Language")));
    spell.setEnabled(Settings::boolean(QStringLiteral("Spelling.Enabled")));
}

// The corrections shown at the top of the context menu; rebuilt each time it opens.
class ContextItems : public QObject
{
public:
    // Parented to the highlighter, so it is deleted with it, and the connections it makes with
    // this as receiver end at the same time.
    ContextItems(SpellHighlighter& spell, Editor& editor, QWidget* window)
        : QObject(&spell)
        , m_spell(spell)
        , m_editor(editor)
        , m_window(window)
    {
    }

    // Stores the clicked document position for the next rebuild. It is connected to the editor's
    // context-menu request.
    void clickedAt(const QPoint& point)
    {
        QsciScintilla* sci = m_editor.widget();
        // The position is in Scintilla bytes; SCI_POSITIONFROMPOINTCLOSE gives a negative value
        // when the point is not near any character.
        long position = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
            static_cast<unsigned long>(point.x()), static_cast<long>(point.y()));
        // Opened from the keyboard or beside the text: the word at the caret.
        if (position < 0)
            position = sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        m_position = position;
    }

    void rebuild(QMenu* menu)
    {
        // Drops the items added at the last opening before adding new ones; the QPointer skips any
        // action that has already been deleted.
        for (const QPointer<QAction>& a : std::as_const(m_items))
            if (a) {
                menu->removeAction(a);
                a->deleteLater();
            }
        m_items.clear();
        // Connected on the first rebuild only. When the menu hides, the position is forgotten, so
        // a later opening without a fresh click adds no corrections.
        if (!m_hideHooked) {
            m_hideHooked = true;
            connect(menu, &QMenu::aboutToHide, this, [this] { m_position = -1; });
        }
        // Without an underlined word at the stored position nothing is added, and the menu keeps
        // only its own items.
        const auto word = m_position >= 0 ? m_spell.misspeltAt(m_position) : std::nullopt;
        if (!word)
            return;
        // Every item goes before what was the first action, so the corrections appear above the
        // menu's own items in the order added. On an empty menu value(0) is null and insertAction
        // appends.
        QAction* first = menu->actions().value(0);
        auto add = [&](QAction* a) {
            menu->insertAction(first, a);
            m_items << a;
        };
        const QStringList suggestions = m_spell.suggestionsFor(*word);
        for (int i = 0; i < suggestions.size(); ++i) {
            // Doubling "&" shows a suggestion such as "R&D" literally instead of turning the
            // letter after it into a mnemonic.
            auto* a = new QAction(QString(suggestions[i]).replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
            a->setObjectName(QStringLiteral("PodpowiedzPisowni%1").arg(i + 1));
            QFont bold = a->font();
            bold.setBold(true);
            a->setFont(bold);
            // The word and the suggestion are captured by value, because the action is triggered
            // after this call and the list have gone.
            connect(a, &QAction::triggered, this, [this, w = *word, s = suggestions[i]] { m_spell.replace(w, s); });
            add(a);
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(QStringLiteral("(brak podpowiedzi)"), menu);
            none->setObjectName(QStringLiteral("BrakPodpowiedzi"));
            none->setEnabled(false);
            add(none);
        }
        auto* dictionary = new QAction(QStringLiteral("Dodaj do słownika"), menu);
        dictionary->setObjectName(QStringLiteral("DodajDoSlownika"));
        // Only the text is captured: adding to the dictionary and ignoring act on that spelling
        // everywhere, not on the clicked place.
        connect(dictionary, &QAction::triggered, this, [this, text = word->text] {
            const QString error = m_spell.addToDictionary(text);
            if (!error.isEmpty())
                dialogs().error(m_window, error);
        });
        add(dictionary);
        auto* ignore = new QAction(QStringLiteral("Ignoruj wszystkie"), menu);
        ignore->setObjectName(QStringLiteral("IgnorujWszystkie"));
        connect(ignore, &QAction::triggered, this, [this, text = word->text] { m_spell.ignoreAll(text); });
        add(ignore);
        auto* separator = new QAction(menu);
        separator->setSeparator(true);
        add(separator);
    }

private:
    SpellHighlighter& m_spell;
    Editor& m_editor;
    QWidget* m_window;
    long m_position = -1;
    bool m_hideHooked = false;
    QList<QPointer<QAction>> m_items;
};

} // namespace

KALMO_FEATURE(Spelling, 660)
{
    MainWindow& w = ctx.window;
    // The highlighter is a child of the window, which is how SpellHighlighter::of finds it again.
    auto* spell = new SpellHighlighter(ctx.editor, &w);

    ctx.commands.addSubmenu(
        QStringLiteral("N&arzędzia"), QStringLiteral("&Pisownia"), 50, QStringLiteral("Pisownia1"), true);
    ctx.commands.add({ .name = kToggleCommand,
        .caption = kToggleCaption,
        .handler = kToggleCommand + QStringLiteral("Click"),
        .shortcut = QKeySequence(QStringLiteral("Shift+F7")),
        .hint = QStringLiteral("Podkreśla słowa z błędami podczas pisania"),
        .placements = { { kSpellingMenu, 10 } },
        .run =
            [spell] {
                // The new state is also stored, so the next start-up applies it through
                // applyStored.
                const bool on = !spell->isEnabled();
                spell->setEnabled(on);
                Settings::setBoolean(QStringLiteral("Spelling.Enabled"), on);
            },
        .enabled = [spell] { return spell->hasDictionary() || spell->isEnabled(); },
        .checked = [spell] { return spell->isEnabled(); } });
    // Without a dictionary the item says so instead of doing nothing.
    ctx.commands.onMenuShow(kSpellingMenu, [spell, &commands = ctx.commands] {
        // Recomputed each time the submenu opens and applied to every action of the toggle
        // command.
        const QString caption = spell->hasDictionary()
            ? kToggleCaption
            : kToggleCaption + QStringLiteral(" (nie zainstalowano słownika)");
        for (QAction* a : commands.actions(kToggleCommand))
            a->setText(caption);
    });

    // Language items follow the toggle (placed at 10) with orders 100, 110, 120 and so on, in the
    // order languageItems gives them; only the first gets the extra placement flag.
    int order = 100;
    for (const LanguageItem& item : languageItems()) {
        // Copied, so that each item's run and checked lambdas hold their own language.
        const QString language = item.language;
        ctx.commands.add({ .name = item.name,
            .caption = item.caption,
            .handler = item.name + QStringLiteral("Click"),
            .placements = { { kSpellingMenu, order, {}, {}, order == 100 } },
            .run = [spell, language] { spell->setLanguage(language); },
            .checked = [spell, language] { return spell->language() == language; },
            .radioGroup = QStringLiteral("JezykPisowni") });
        order += 10;
    }

    // The context items are created once and rebuild the same context menu each time it opens.
    auto* items = new ContextItems(*spell, ctx.editor, &w);
    QObject::connect(ctx.editor.widget(), &QWidget::customContextMenuRequested, items,
        [items](const QPoint& point) { items->clickedAt(point); });
    // Rebuilt on every opening, so the corrections always match the position stored by clickedAt.
    ctx.commands.onMenuShow(kContextMenu, [items, &commands = ctx.commands] {
        if (QMenu* menu = commands.menu(kContextMenu))
            items->rebuild(menu);
    });

    // The window property records that the stored options have been applied; loadStarted below
    // reads it.
    w.addStartupHook(MainWindow::StepAppearance, [spell, &w] {
        applyStored(*spell);
        w.setProperty("kalmoSpellingApplied", true);
    });
    // A document, new or opened, is checked in the stored language until another is chosen for it.
    QObject::connect(&ctx.editor, &Editor::loadStarted, spell, [spell, &w] {
        // Before start-up has applied the options, a load leaves the language as it is, so a
        // document opened during start-up does not set it ahead of applyStored.
        if (w.property("kalmoSpellingApplied").toBool())
            spell->setLanguage(Settings::text(QStringLiteral("Spelling.Language")));
    });
}

void applyStoredSpelling(MainWindow& window)
{
    // Does nothing for a window without a direct child highlighter.
    if (SpellHighlighter* spell = SpellHighlighter::of(&window))
        applyStored(*spell);
}

} // namespace kalmo::spell
