// The editing commands of "&Edycja", the line commands of "&Wstaw" and the two every-line
// replacements of "&Znajdź/Zamień", with their context-menu twins. Line rules live in
// textops/LineOperations; here they are read from and applied to the editor.

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "textops/LineOperations.h"
#include "textops/ui/PasteManyWindow.h"
#include "textops/ui/TextOperationFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <climits>

namespace kalmo {

namespace {

using namespace textops;

// One message serves the go-to boxes and the paste-many size check.
const QString kInvalidNumber = QStringLiteral("Podano nieprawidłową liczbę !!!");

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

// A line-list edit recorded as one whole-text replacement; the caret then goes to (line, column).
void applyLineEdit(Editor& editor, bool (*edit)(QStringList&, int), int targetLineDelta)
{
    if (editor.isReadOnly() || editor.isEmpty())
        return;
    const int line = editor.caretLine();
    const int column = editor.caretColumn();
    QStringList lines = editor.lines();
    if (!edit(lines, line))
        return;
    // The lines are joined with CRLF and put back in one replacement, so the whole edit is a
    // single undo step.
    replaceWholeText(editor, lines.join(QStringLiteral("\r\n")));
    editor.setCaret(line + targetLineDelta, column);
    editor.widget()->setFocus();
}

// Go-to boxes: a decimal number within [1, max], else the error box. Cancel gives the default 1.
std::optional<int> askNumber(MainWindow& window, const QString& title, const QString& prompt, int max)
{
    // trimmed() accepts " 12 "; text that is not a decimal number fails toInt and gets the error
    // box.
    const std::optional<QString> answer = dialogs().input(&window, {title, prompt, QStringLiteral("1")});
    bool ok = false;
    const int n = answer.value_or(QStringLiteral("1")).trimmed().toInt(&ok);
    // With max 40, "41" and "0" are both refused and nothing moves.
    if (!ok || n < 1 || n > max) {
        dialogs().error(&window, kInvalidNumber);
        return std::nullopt;
    }
    return n;
}

// The every-line commands: the user's text applied to every line as one step.
struct EveryLine {
    const char* name;
    const char* caption;
    const char* prompt;  // nullptr: no input box ("Numery linii")
    bool emptyAnswerEnds;
    QString busy;
    QString (*rule)(const QString&, const QString&, const Progress&);
    bool caretAtLineEnd;  // else the caret stands after the inserted text at the line's start
};

void runEveryLine(MainWindow& window, const EveryLine& c)
{
    Editor& editor = window.editor();
    // Read-only is checked before the input box, but an empty document is checked only after it,
    // so the question is still asked there.
    if (editor.isReadOnly())
        return;
    QString answer;
    if (c.prompt) {
        answer = dialogs().input(&window, {QStringLiteral("Podaj znak(i)"), QString::fromUtf8(c.prompt), QString()})
                     .value_or(QString());
        // Only the two "Zmień … znak" commands stop on an empty answer; prefixing or suffixing
        // with an empty answer still runs.
        if (answer.isEmpty() && c.emptyAnswerEnds)
            return;
    }
    if (editor.isEmpty())
        return;  // a document without lines has nothing to change
    TextOperationRequest request;
    request.busyCaption = c.busy;
    request.progressPrefix = kProgressInserting;
    request.wholeText = true;
    // A null rule is the "Numery linii" row, which needs no answer.
    request.transform = [&](const QString& in, const Progress& p) {
        return c.rule ? c.rule(in, answer, p) : numberLines(in, p);
    };
    // The callbacks capture editor and answer by reference and run inside runTextOperation. The
    // caret goes to the last line, at INT_MAX for line end or just after the inserted text. For
    // example, a prefix "N10 " of four characters puts it at column 5.
    request.afterReplace = [&](const QString&, const QString&) {
        const int last = editor.lineCount();
        // For line numbers, the inserted width is taken as the prefix of the last line.
        const int inserted = c.rule ? answer.size() : lineNumberPrefix(last, last).size();
        editor.setCaret(last, c.caretAtLineEnd ? INT_MAX : inserted + 1);
    };
    runTextOperation(window, request);
}

void pasteMany(MainWindow& window, PasteManyWindow& dialog)
{
    const std::optional<int> count = dialog.ask();
    Editor& editor = window.editor();
    // Cancel, a count of zero or less, or a read-only editor returns before the clipboard is read.
    if (!count || *count <= 0 || editor.isReadOnly())
        return;
    const QString text = clipboard()->text();
    // The whole result must fit one document; a count that cannot is refused up front.
    if (static_cast<qint64>(text.size()) * *count > INT_MAX / 2) {
        dialogs().error(&window, kInvalidNumber);
        return;
    }
    // The title is saved so it can be restored after progress has overwritten it.
    const QString caption = window.windowTitle();
    window.setCaption(caption + kBusyPasting);
    ThrottledProgress progress(caption + kProgressPasting, [&window](const QString& c) {
        window.setCaption(c);
        // Events are processed so the new title is painted, but user input is excluded, so nothing
        // else can run in the editor during the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    for (int i = 1; i <= *count; ++i) {
        editor.replaceSelection(text);  // each paste its own undo step
        progress(i, *count);
    }
    window.setCaption(caption);
}

// Context-menu twins carry the next number ("Cofnij1" -> "Cofnij2").
QString twin(const char* name)
{
    // Unlike twinName there is no branch for a name without a digit. Every name passed here ends
    // in "1", so every twin ends in "2".
    QString n = QString::fromLatin1(name);
    return n.left(n.size() - 1) + QString::number(n.back().digitValue() + 1);
}

}  // namespace

KALMO_FEATURE(EditCommands, 610)
{
    MainWindow* w = &ctx.window;
    Editor* e = &ctx.editor;
    CommandRegistry& commands = ctx.commands;
    const QString edit = QStringLiteral("&Edycja");
    const QString goTo = edit + QStringLiteral("/Idź do ...");
    const QString insert = QStringLiteral("&Wstaw");
    const QString newLine = insert + QStringLiteral("/Nowa linia");
    const QString find = QStringLiteral("&Znajdź/Zamień");
    const QString contextInsert = kContextMenu + QStringLiteral("/Wstaw");
    // Enabled-state checks shared by several rows of the table below.
    const auto text = [e] { return !e->isEmpty(); };
    const auto selection = [e] { return e->hasSelection(); };
    const auto clipboardText = [] { return !clipboard()->text().isEmpty(); };
    const auto writable = [e] { return !e->isReadOnly(); };

    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
        std::vector<Placement> placements;
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    // A null shortcut becomes an empty QKeySequence, so the command has no key.
    const auto key = [](const char* k) { return k ? QKeySequence(QString::fromLatin1(k)) : QKeySequence(); };
    // Builds the context-menu placement of an "&Edycja" item under its twin name, with an optional
    // different caption and a separator flag.
    const auto ctxItem = [](const char* name, int order, const char* caption = nullptr, bool sep = false) {
        return Placement{kContextMenu, order, caption ? QString::fromUtf8(caption) : QString(), twin(name), sep};
    };

    // One paste-count window, parented to the main window, is created here and reused by every
    // "Wklej wielokrotnie".
    auto* pasteWindow = new PasteManyWindow(w);
    commands.addSubmenu(edit, QStringLiteral("Idź do ..."), 400, QStringLiteral("Iddo1"), true);
    commands.addSubmenu(insert, QStringLiteral("Nowa linia"), 5010, QStringLiteral("Nowalinia1"));
    commands.addSubmenu(kContextMenu, QStringLiteral("Wstaw"), 610, QStringLiteral("Wstaw2"));

    const std::vector<Item> items = {
        {"Cofnij1", "Cofnij", "Ctrl+Z", {{edit, 100}, ctxItem("Cofnij1", 100)}, [e] { e->undo(); },
         [e] { return e->canUndo(); }},
        {"Powtrz1", "Powtórz", "Ctrl+Y", {{edit, 110}, ctxItem("Powtrz1", 110)}, [e] { e->redo(); },
         [e] { return e->canRedo(); }},
        {"Wytnij1", "Wytnij", "Ctrl+X", {{edit, 200, {}, {}, true}, ctxItem("Wytnij1", 200, nullptr, true)},
         [e] { e->cut(); }, selection},
        {"Kopiuj1", "Kopiuj", "Ctrl+C",
         {{edit, 210}, ctxItem("Kopiuj1", 210),
          {kContextMenu, 250, QStringLiteral("Zaznaczenie do Schowka"), QStringLiteral("Zaznaczeniedoschowka1"), true}},
         [e] { e->copy(); }, selection},
        {"Wklej1", "Wklej", "Ctrl+V", {{edit, 220}, ctxItem("Wklej1", 220)}, [e] { e->paste(); },
         clipboardText},
        {"Wklejwielokrotnie1", "Wklej wielokrotnie", "Ctrl+Shift+V", {{edit, 230}, ctxItem("Wklejwielokrotnie1", 230)},
         [w, pasteWindow] { pasteMany(*w, *pasteWindow); }, clipboardText},
        {"Wyczyschowek1", "Wyczyść schowek", nullptr, {{edit, 240}}, [] { clipboard()->clear(); }, clipboardText},
        {"Zaznaczwszystko1", "Zaznacz wszystko", "Ctrl+A",
         {{edit, 300, {}, {}, true}, ctxItem("Zaznaczwszystko1", 300, nullptr, true)}, [e] { e->selectAll(); }, text},
        {"Zaznaczwszystkoikopiuj1", "Zaznacz wszystko i kopiuj", "Ctrl+Shift+A",
         {{edit, 310}, {kContextMenu, 260, QStringLiteral("Zawartość do schowka"), QStringLiteral("Zawartodoschowka1")}},
         [e] {
             const int column = e->caretColumn();
             e->selectAll();
             e->widget()->copy();
             e->setCaret(1, column);
         },
         text},
        {"Usun1", "Wyczyść zaznaczenie", "Ctrl+Del", {{edit, 320}, ctxItem("Usun1", 320, "Usuń")},
         [e] {
             // Both conditions are checked again when run, because running a command is separate
             // from the enabled check.
             if (!e->isReadOnly() && e->hasSelection())
                 e->replaceSelection(QString());
         },
         selection},
        {"Pozostawtylkozaznaczenie1", "Pozostaw tylko zaznaczenie", "Alt+Del", {{edit, 330}},
         [e] {
             // Each selected piece becomes a line and a final CRLF is added: pieces "ab" and "cd"
             // give "ab\r\ncd\r\n".
             if (!e->isReadOnly())
                 replaceWholeText(*e, e->selectedTexts().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
         },
         selection},
        {"Wyczywszystko1", "Wyczyść wszystko", "Ctrl+E", {{edit, 340}, ctxItem("Wyczywszystko1", 340, "Usuń wszystko")},
         [e] {
             if (!e->isReadOnly())
                 replaceWholeText(*e, QString());
         },
         text},
        {"Znakunr1", "Znaku nr ...", nullptr, {{goTo, 10}},
         [w, e] {
             // Allowing length+1 lets the caret go after the last character: with a length of 10,
             // the answer 11 becomes offset 10.
             const int max = e->length() + 1;
             if (const auto n = askNumber(*w, QStringLiteral("Idź do znaku"),
                                          QStringLiteral("Podaj numer znaku z zakresu od 1 do ") + QString::number(max), max))
                 e->setCaretOffset(*n - 1);
         },
         [e] { return e->length() >= 2; }},
        {"Lininr1", "Lini nr ...", nullptr, {{goTo, 20}},
         [w, e] {
             // Only the line changes; the caret keeps its current column.
             const int max = e->lineCount();
             if (const auto n = askNumber(*w, QStringLiteral("Idź do linii"),
                                          QStringLiteral("Podaj numer linii z zakresu od 1 do ") + QString::number(max), max))
                 e->setCaret(*n, e->caretColumn());
         },
         [e] { return e->lineCount() >= 2; }},
        {"Pocztkutekstu1", "Początku tekstu", "Ctrl+Home", {{goTo, 30}}, [e] { e->setCaretOffset(0); }, text},
        {"Kocatekstu1", "Końca tekstu", "Ctrl+End", {{goTo, 40}}, [e] { e->setCaretOffset(e->length()); }, text},
        {"Usuwiersz1", "Usuń wiersz", "F8", {{edit, 500, {}, {}, true}}, [e] { applyLineEdit(*e, deleteLine, 0); },
         [e] { return e->caretLine() <= e->lineCount(); }},
        {"Zawartodopocztkulinii1", "Usuń zawartość do początku linii", "Ctrl+F8", {{edit, 510}},
         [e] {
             const int column = e->caretColumn();
             if (e->isReadOnly() || column <= 1)
                 return;
             // Columns are 1-based, so column 5 at offset 25 selects the four characters from
             // offset 21 to 24 and deletes them.
             e->setSelection(e->caretOffset() - (column - 1), column - 1);
             e->replaceSelection(QString());
         },
         [e] { return !e->isEmpty() && e->caretColumn() > 1; }},
        {"Zawartodokocalinii1", "Usuń zawartość do końca linii", "Shift+F8", {{edit, 520}},
         [e] {
             // For a line of 6 characters with the caret at column 3, rest is 4, so characters 3
             // to 6 are deleted; a caret past the line's end gives rest ≤ 0 and nothing happens.
             const int rest = e->line(e->caretLine()).size() - e->caretColumn() + 1;
             if (e->isReadOnly() || rest <= 0)
                 return;
             e->setSelection(e->caretOffset(), rest);
             e->replaceSelection(QString());
         },
         [e] { return !e->isEmpty() && e->caretColumn() <= e->line(e->caretLine()).size(); }},
        {"Przesuwierszwgr1", "Przesuń wiersz w górę", "Ctrl+Shift+Up", {{edit, 600, {}, {}, true}},
         [e] { applyLineEdit(*e, moveLineUp, -1); }, [e] { return e->caretLine() > 1; }},
        {"Przesuwierszwd1", "Przesuń wiersz w dół", "Ctrl+Shift+Down", {{edit, 610}},
         [e] { applyLineEdit(*e, moveLineDown, 1); }, [e] { return e->caretLine() < e->lineCount(); }},
        {"Tabulator1", "Tabulator", "Tab", {{insert, 5000, {}, {}, true}, ctxItem("Tabulator1", 10)},
         [w, e] {
             // The tab is inserted as tabWidth spaces over the selection; a width of 0 inserts
             // nothing.
             if (!e->isReadOnly() && w->tabWidth() > 0)
                 e->replaceSelection(QString(w->tabWidth(), QLatin1Char(' ')));
         },
         writable},
        {"Powyejzaznaczenia1", "Powyżej zaznaczenia", "Ctrl+M", {{newLine, 10}, {contextInsert, 20, {}, twin("Powyejzaznaczenia1")}},
         [e] {
             if (e->isReadOnly())
                 return;
             // Moving to column 1 first makes the CRLF open an empty line above the caret's line,
             // with the caret left on the original text.
             e->setCaret(e->caretLine(), 1);
             e->replaceSelection(QStringLiteral("\r\n"));
         },
         writable},
        {"Poniejzaznaczenia1", "Poniżej zaznaczenia", "Ctrl+L", {{newLine, 20}, {contextInsert, 30, {}, twin("Poniejzaznaczenia1")}},
         [e] {
             // The empty line goes in before the caret's line and takes the caret; one undo step.
             if (e->isReadOnly())
                 return;
             const int line = e->caretLine();
             e->setCaret(line, 1);
             e->replaceSelection(QStringLiteral("\r\n"));
             e->setCaret(line, 1);
         },
         writable},
        {"Duplikataktywnejlinii1", "Duplikat aktywnej linii", nullptr,
         {{insert, 5020}, {contextInsert, 40, {}, twin("Duplikataktywnejlinii1")}},
         [e] { applyLineEdit(*e, duplicateLine, 0); }, [e] { return !e->line(e->caretLine()).isEmpty(); }},
    };
    // Every table row becomes one command, whose handler name is its name plus "Click".
    for (const Item& item : items) {
        CommandDefinition definition;
        definition.name = QString::fromLatin1(item.name);
        definition.caption = QString::fromUtf8(item.caption);
        definition.handler = definition.name + QStringLiteral("Click");
        definition.shortcut = key(item.shortcut);
        definition.placements = item.placements;
        definition.run = item.run;
        definition.enabled = item.enabled;
        commands.add(std::move(definition));
    }

    // Each every-line row is paired with its placements. The first placement decides, below,
    // whether the row gets an enabled check.
    const std::vector<std::pair<EveryLine, std::vector<Placement>>> everyLine = {
        {{"Wstawnumerylinii1", "Numery linii", nullptr, false, kBusyInserting, nullptr, false},
         {{insert, 5030}, {contextInsert, 50, {}, twin("Wstawnumerylinii1")}}},
        {{"Nakoncukadejliniiznak1", "Na końcu każdej linii znak ...",
          "Podaj znak(i) do wstawiania na końcu każdej linii ...", false, kBusyInserting, suffixLines, true},
         {{insert, 5040}, {contextInsert, 60, {}, twin("Nakoncukadejliniiznak1")}}},
        {{"Napocztkukadejliniiznak1", "Na początku każdej linii znak ...",
          "Podaj znak(i) do wstawiania na początku każdej linii ...", false, kBusyInserting, prefixLines, false},
         {{insert, 5050}, {contextInsert, 70, {}, twin("Napocztkukadejliniiznak1")}}},
        {{"Zmiepierwszyznakkadejliniina1", "Zmień pierwszy znak każdej linii na ...",
          "Podaj znak(i) na jaki mam zamienić pierwszy znak każdej linii ...", true, kBusyReplacing, replaceFirstChar,
          false},
         {{find, 50, {}, {}, true}}},
        {{"Zmieoktatniznakkadejliniina1", "Zmień ostatni znak każdej linii na ...",
          "Podaj znak(i) na jaki mam zamienić ostatni znak każdej linii ...", true, kBusyReplacing, replaceLastChar,
          true},
         {{find, 60}}},
    };
    for (const auto& [c, placements] : everyLine) {
        CommandDefinition definition;
        definition.name = QString::fromLatin1(c.name);
        definition.caption = QString::fromUtf8(c.caption);
        definition.handler = definition.name + QStringLiteral("Click");
        definition.placements = placements;
        definition.run = [w, c] { runEveryLine(*w, c); };
        // Only the two "&Znajdź/Zamień" rows get the non-empty-text check; the "&Wstaw" rows get
        // no enabled check here.
        if (placements.front().menu == find)
            definition.enabled = text;
        commands.add(std::move(definition));
    }
}

}  // namespace kalmo
