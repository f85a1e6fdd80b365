// The "&Konwertuj" menu and the "Konwertuj" submenu of the context menu: one table of the
// conversions, each run through the text-operation frame.

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"
#include "textops/Conversions.h"
#include "textops/LineOperations.h"
#include "textops/ui/TextOperationFrame.h"

namespace kalmo {

namespace {

using namespace textops;
using Rule = std::function<QString(MainWindow&, const QString&, const Progress&)>;

// The encoding whose bytes "Znak na kod ASCII" and "Znak na HEX" show: the open document's;
// characters it cannot hold show their UTF-8 bytes (characterBytes decides that in one place).
TextEncoding documentEncoding(MainWindow& window)
{
    // No document controller is found for the window, so the bytes are shown as Cp1250.
    if (const DocumentController* document = DocumentController::of(&window))
        return document->format().encoding;
    return TextEncoding::Cp1250;
}

// One row of the conversion table, which becomes one menu command. busy and progressPrefix become
// the request's captions; wholeText is passed on as the request's flag and is set only by "Usuń
// puste linie" and "Sortuj linie"; a null rule means the command asks for input first.
struct Conversion {
    const char* name;
    const char* caption;
    QString busy;
    QString progressPrefix;  // empty: no progress
    bool wholeText;
    Rule rule;
    bool caretToStart = false;  // the caret goes to line 1, column 1 afterwards
};

// Adapts a rule that needs no window to the Rule signature by dropping the window argument.
Rule plain(QString (*f)(const QString&, const Progress&))
{
    return [f](MainWindow&, const QString& in, const Progress& p) { return f(in, p); };
}

std::vector<Conversion> conversions()
{
    // Short names for the captions most rows share, which keeps the table readable.
    const QString B = kBusyConvertingZero, Bp = kProgressConverting, D = kBusyRemoving, Dp = kProgressRemoving;
    return {
        {"DuzeLitery", "DUŻE LITERY", kBusyConverting, {}, false, plain(toUpper)},
        {"MaleLitery", "małe litery", kBusyConverting, {}, false, plain(toLower)},
        {"oDWROTNIE1", "oDWROTNIE", B, Bp, false, plain(invertCase)},
        {"PrZeMiEnNiE11", "PrZeMiEnNiE   1", B, Bp, false,
         [](MainWindow&, const QString& in, const Progress& p) { return alternateCase(in, true, p); }},
        {"pRzEmIeNnIe21", "pRzEmIeNnIe 2", B, Bp, false,
         [](MainWindow&, const QString& in, const Progress& p) { return alternateCase(in, false, p); }},
        {"PierwszeLiteryDue1", "Pierwsze Litery Duże", B, Bp, false, plain(capitalizeWords)},
        {"Jakwzdaniu1", "Jak w zdaniu", B, Bp, false, plain(sentenceCase)},
        {"Wodstpach1", "W   o d s t ę p a c h", B, Bp, false, plain(spaced)},
        {"SPACJEnaENTER1", "SPACJA na ENTER", B, Bp, false, plain(spacesToNewlines)},
        {"ENTERnaSPACJA1", "ENTER na SPACJA", B, Bp, false, plain(newlinesToSpaces)},
        {"SPACJAnaTAB1", "SPACJA na TAB", B, Bp, false,
         [](MainWindow& w, const QString& in, const Progress& p) { return spacesToTabWidth(in, w.tabWidth(), p); }},
        {"ABnaSPACJA1", "TAB na SPACJA", B, Bp, false,
         [](MainWindow& w, const QString& in, const Progress& p) { return tabsToSpaces(in, w.tabWidth(), p); }},
        {"Znakna1", "Znak \\ na /", B, Bp, false, plain(backslashesToSlashes)},
        {"ZnaknakodASCII1", "Znak na kod ASCII", B, Bp, false,
         [](MainWindow& w, const QString& in, const Progress& p) { return charCodes(in, documentEncoding(w), p); }},
        {"ZnaknaHEX1", "Znak na HEX", B, Bp, false,
         [](MainWindow& w, const QString& in, const Progress& p) { return charHex(in, documentEncoding(w), p); }},
        {"PrzNaKr1", ", na .", kBusyConversion, Bp, false, plain(commasToDots)},
        {"Usunspacje1", "Usuń spacje", D, {}, false, plain(removeSpaces)},
        {"Usuduelitery1", "Usuń DUŻE LITERY", D, Dp, false, plain(removeUpper)},
        {"Usumaelitery1", "Usuń małe litery", D, Dp, false, plain(removeLower)},
        {"Usuliczby1", "Usuń liczby", D, Dp, false, plain(removeDigits)},
        {"Usuogonki1", "Usuń ogonki", D, Dp, false, plain(removeDiacritics)},
        {"Usuznakiinterpunkcji1", "Usuń znaki interpunkcji", D, Dp, false, plain(removePunctuation)},
        {"Usuznak1", "Usuń znak", D, Dp, false, nullptr},  // asks first: removeCharacter()
        {"Usupustelinie1", "Usuń puste linie", D, Dp, true, plain(removeEmptyLines)},
        {"Sortujlinie2", "Sortuj linie", {}, {}, true,
         [](MainWindow&, const QString& in, const Progress&) { return sortLines(in); }, true},
        {"Odwrckierunektekstuwliniach1", "Odwróć tekst", kBusyReversing, {}, false, plain(reverseText)},
    };
}

// "Usuń znak": asks for the character, removes it and reports how often it occurred.
void removeCharacter(MainWindow& window, const Conversion& c)
{
    // A read-only editor returns before the question is asked, so no box appears.
    if (window.editor().isReadOnly())
        return;
    const std::optional<QString> answer =
        dialogs().input(&window, {QStringLiteral("Podaj znak do usunięcia"),
                                  QStringLiteral("Usuń z tekstu (uwzględniając wielkosć liter):"), QString()});
    // Cancel and an answer that is not a single character both lead to the same error box, and
    // nothing is changed.
    if (!answer || !isSingleCharacter(*answer)) {
        dialogs().message(&window, {QStringLiteral("UWAGA !!!"),
                                    QStringLiteral("Wystąpił błąd w czasie usuwania znaku.\nUpewnij się że podałeś "
                                                   "prawidłowy znak do usunięcia, sprawdź czy nie jest to ciąg znaków "
                                                   "lub czy wprowadziłeś jakikolwiek znak."),
                                    MessageIcon::Error});
        return;
    }
    const QString character = *answer;
    // The counter and the character are captured by reference: the transform adds the count that
    // removeChar reports, and the afterReplace callback reads the total for its report.
    qsizetype removed = 0;
    runTextOperation(window, {c.busy, c.progressPrefix, false, true,
                              [&](const QString& in, const Progress& p) {
                                  RemovedChar r = removeChar(in, character, p);
                                  removed += r.count;
                                  return r.text;
                              },
                              [&](const QString&, const QString&) {
                                  // For example, removing "x" from "axbx" leaves "ab" with a count
                                  // of 2, so the box reads "Znak 'x' wystąpił w tekście 2
                                  // raz(y)."; a count of 0 gives the warning instead.
                                  const QString quoted = QStringLiteral("Znak '") + character + QStringLiteral("'");
                                  if (removed == 0)
                                      dialogs().message(&window, {QStringLiteral("INFORMACJA"),
                                                                  quoted + QStringLiteral(" nie został odnaleziony w tekście."),
                                                                  MessageIcon::Warning});
                                  else
                                      dialogs().message(&window, {QStringLiteral("INFORMACJA"),
                                                                  quoted + QStringLiteral(" wystąpił w tekście ") +
                                                                      QString::number(removed) + QStringLiteral(" raz(y)."),
                                                                  MessageIcon::Information});
                              }});
}

// Context-menu twins carry the next number: "oDWROTNIE1" -> "oDWROTNIE2", "DuzeLitery" -> "DuzeLitery1".
QString twinName(const QString& name)
{
    // A final digit is replaced by that digit plus one, so "PrZeMiEnNiE11" becomes
    // "PrZeMiEnNiE12". A name ending in "9" gets "10"; a name without a final digit gets "1"
    // appended.
    if (!name.isEmpty() && name.back().isDigit())
        return name.left(name.size() - 1) + QString::number(name.back().digitValue() + 1);
    return name + QLatin1Char('1');
}

}  // namespace

KALMO_FEATURE(Conversions, 600)
{
    const QString menu = QStringLiteral("&Konwertuj");
    const QString contextMenu = kContextMenu + QStringLiteral("/Konwertuj");
    // The context menu's "Konwertuj" submenu is registered before the loop adds placements under
    // its path.
    ctx.commands.addSubmenu(kContextMenu, QStringLiteral("Konwertuj"), 600, QStringLiteral("Konwertuj1"), true);
    MainWindow* window = &ctx.window;
    Editor* editor = &ctx.editor;
    int order = 0;
    for (const Conversion& c : conversions()) {
        // Each row is ten places after the one before it, so row k has order 10·k in both menus.
        order += 10;
        const QString name = QString::fromLatin1(c.name);
        CommandDefinition definition;
        definition.name = name;
        definition.caption = QString::fromUtf8(c.caption);
        definition.handler = name + QStringLiteral("Click");
        // Only "Usuń spacje" and "Sortuj linie" set the placement's separator flag in
        // "&Konwertuj".
        definition.placements.push_back({menu, order, {}, {}, name == QLatin1String("Usunspacje1") || name == QLatin1String("Sortujlinie2")});
        // Orders 10 to 150 are the first fifteen rows, from "DUŻE LITERY" through "Znak na HEX".
        // Only these get a context-menu twin; the rest appear in "&Konwertuj" alone.
        if (order <= 150)
            definition.placements.push_back({contextMenu, order, {}, twinName(name), false});
        if (c.rule) {
            // The run closure holds its own copy of the row; the transform refers to that copy and
            // passes the main window to the rule, so the rules that need the tab width or the
            // document's encoding can read them.
            definition.run = [window, c] {
                TextOperationRequest request{c.busy, c.progressPrefix, c.wholeText, true,
                                             [window, &c](const QString& in, const Progress& p) { return c.rule(*window, in, p); }};
                if (c.caretToStart)
                    request.afterReplace = [window](const QString&, const QString&) { window->editor().setCaret(1, 1); };
                runTextOperation(*window, request);
            };
        } else {
            definition.run = [window, c] { removeCharacter(*window, c); };
        }
        // Sorting needs at least two lines to have any effect; every other conversion is enabled
        // as soon as the editor has any text.
        if (c.caretToStart)
            definition.enabled = [editor] { return editor->lineCount() >= 2; };
        else
            definition.enabled = [editor] { return !editor->isEmpty(); };
        ctx.commands.add(std::move(definition));
    }
}

}  // namespace kalmo
