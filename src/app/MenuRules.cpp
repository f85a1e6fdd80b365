// When menu items are available. One table of rules by component name, applied after every
// feature has registered its items; the registry evaluates them each time a menu opens and before
// a shortcut runs. Items not registered are skipped, so the table may name items that come later.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "core/DataPaths.h"
#include "documents/DocumentRules.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <Qsci/qsciscintilla.h>

namespace kalmo {

namespace {

// One row of the table: every name in names gets the same availability test, enabled.
struct Rule {
    QStringList names;
    std::function<bool()> enabled;
};

// Resolves relative against the executable's own directory and is true only for a regular file, so
// a directory of that name counts as absent.
bool shippedFileExists(const QString& relative)
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative).isFile();
}

// Builds the table anew on each call; the tests capture the window and editor by reference, so
// they stay valid only while both live, and they run later, whenever the registry evaluates them.
std::vector<Rule> rules(MainWindow& w)
{
    Editor& e = w.editor();
    const auto text = [&e] { return !e.isEmpty(); };
    const auto selection = [&e] { return e.hasSelection(); };
    const auto clipboard = [] { return !QGuiApplication::clipboard()->text().isEmpty(); };
    // False for an untitled document and also for a named file that has been deleted or moved
    // since it was opened.
    const auto file = [&w] { return !w.fileName().isEmpty() && QFileInfo(w.fileName()).isFile(); };
    const auto highlighter = [&e] { return e.widget()->lexer() != nullptr; };
    const auto caretLineNotEmpty = [&e] { return !e.line(e.caretLine()).isEmpty(); };
    const auto online = [&w] { return w.internetConnected(); };
    // Turns the ASCII item names into a QStringList, one entry per literal.
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* n : list)
            out << QString::fromLatin1(n);
        return out;
    };
    // Column tests trace like this: on the line "abc" with the caret at column 1 the to-start item
    // is off and the to-end item is on; at column 4 the to-end item is off, because 4 exceeds the
    // line's size of 3. The file-splitting test copies the file and text lambdas by value; the
    // copies still reach the window and editor by reference.
    return {
        // &Plik
        {names({"Zawartoemailem1", "Wylijemailem1", "Emaildoautoraprogramu1"}), text},
        {names({"Wylijzaznaczenieemailem1", "Zapiszzaznaczeniejako1"}), selection},
        {names({"Zeschowka1"}), clipboard},
        {names({"Waciwoci1", "Waciwocipliku1", "Uruchomwinnymprogramie1", "ZapiszBACK1", "Plikjakozacznikemaila1",
                "Plikjakozacznikemaila2", "NaserwerFTP1", "Pliknaserwerftp1"}),
         file},
        {names({"OtwrzBACK1"}), [&w] { return !w.fileName().isEmpty() && QFileInfo(backupPath(w.fileName())).isFile(); }},
        {names({"Showkawrazzkolorowaniem1", "PlikuHTML1", "PlikuRTF1", "PlikuTEX1"}), highlighter},
        // &Edycja
        {names({"Wklej1", "Wyczyschowek1", "Wklejwielokrotnie1"}), clipboard},
        {names({"Cofnij1"}), [&e] { return e.canUndo(); }},
        {names({"Powtrz1"}), [&e] { return e.canRedo(); }},
        {names({"Wytnij1", "Kopiuj1", "Usun1", "Pozostawtylkozaznaczenie1", "Doschowka1", "DoplikuHTML1",
                "DoplikuRTF1", "PlikuTEX2"}),
         selection},
        {names({"Lininr1"}), [&e] { return e.lineCount() >= 2; }},
        {names({"Znakunr1"}), [&e] { return e.length() >= 2; }},
        {names({"Zaznaczwszystko1", "Wyczywszystko1", "Zaznaczwszystkoikopiuj1", "Zaznaczaniekolumnowe1",
                "Pocztkutekstu1", "Kocatekstu1"}),
         text},
        {names({"Zawartodopocztkulinii1"}), [&e] { return !e.isEmpty() && e.caretColumn() > 1; }},
        {names({"Zawartodokocalinii1"}),
         [&e] { return !e.isEmpty() && e.caretColumn() <= e.line(e.caretLine()).size(); }},
        {names({"Odwiwerzzdysku1"}), [&w, &e] { return QFileInfo(w.fileName()).isFile() && e.isModified(); }},
        {names({"Usuwiersz1"}), text},  // an empty document has no line to delete
        {names({"Przesuwierszwgr1"}), [&e] { return e.caretLine() > 1; }},
        {names({"Przesuwierszwd1"}), [&e] { return e.caretLine() < e.lineCount(); }},
        // &Znajdź/Zamień
        {names({"Znajd1", "Znajdnastpny1", "Znajdpoprzedni1", "Zmie1", "Zmiepierwszyznakkadejliniina1",
                "Zmieoktatniznakkadejliniina1", "Wstawtekstpomidzy1", "Usuzkadejlinii1"}),
         text},
        // &Wstaw
        {names({"Nazwapliku1", "Lokalizacja1", "Penanazwapliku1", "KrtkaDOSowanazwapliku1", "W1"}), file},
        {names({"Duplikataktywnejlinii1"}), caretLineNotEmpty},
        {names({"Wklejtekstpomocniczy1"}), [&w] { return !w.helpText().isEmpty(); }},
        {names({"Fragmentkodu1"}), [] { return shippedFileExists(QStringLiteral("Clip Library/code_temp.txt")); }},
        // Wi&dok
        {names({"Przewijajtekst1"}), text},
        // N&arzędzia
        {names({"HEXEdytor1"}), file},
        {names({"Dzielenieplikw1"}), [file, text] { return file() && text(); }},
        // Pomo&c
        {names({"Pomoc2"}), [] { return shippedFileExists(QStringLiteral("help/kalmo.html")); }},
        {names({"Klawiszologia1"}), [] { return shippedFileExists(QStringLiteral("help/kalmo_ks.html")); }},
        {names({"Licencja1"}), [] { return shippedFileExists(QStringLiteral("help/kalmo_lic.html")); }},
        {names({"Sprawduaktualnienia1", "menuItem_StronaKalmoa", "StronaWWW1", "Wylijemailadoautora1",
                "Propozycjeuwagi1", "Zgobdusterk1"}),
         online},
    };
}

/// Items placed under a menu path (or below it) that the table does not name one by one.
QStringList commandsUnder(CommandRegistry& commands, const QString& path)
{
    // A command counts when any one of its placements is the path itself or lies below it; the
    // added '/' keeps a sibling menu whose name merely begins with the path from matching.
    QStringList out;
    for (const QString& name : commands.names()) {
        const CommandDefinition* definition = commands.definition(name);
        for (const Placement& p : definition->placements)
            if (p.menu == path || p.menu.startsWith(path + QLatin1Char('/'))) {
                out << name;
                // Stops at the first matching placement so a command placed twice under the path
                // is listed once.
                break;
            }
    }
    return out;
}

}  // namespace

// Conversion rules are set before the table's rules, so a name that is both under a conversion
// menu and in the table gets the table's test set last.
void applyMenuRules(MainWindow& w)
{
    CommandRegistry& commands = w.commands();
    Editor& e = w.editor();
    // Every conversion needs text; sorting needs two lines.
    const QStringList conversions =
        commandsUnder(commands, QStringLiteral("&Konwertuj")) + commandsUnder(commands, kContextMenu + QStringLiteral("/Konwertuj"));
    for (const QString& name : conversions) {
        // Sorting needs at least two lines as well as text: a one-line document with text disables
        // sorting but keeps every other conversion available.
        if (name.startsWith(QLatin1String("Sortujlinie")))
            commands.setEnabledRule(name, [&e] { return e.lineCount() >= 2 && !e.isEmpty(); });
        else
            commands.setEnabledRule(name, [&e] { return !e.isEmpty(); });
    }
    // The auxiliary-text item stays in sight even in compact menus.
    commands.keepInCompactMenus(QStringLiteral("Wklejtekstpomocniczy1"));
    // Each name of a rule receives its own copy of the rule's test.
    for (const Rule& rule : rules(w))
        for (const QString& name : rule.names)
            commands.setEnabledRule(name, rule.enabled);
}

KALMO_FEATURE(MenuRules, 900)
{
    // Applies the rules to the window given in the feature context.
    applyMenuRules(ctx.window);
}

}  // namespace kalmo
