/*
 * SearchController keeps SearchSettings for the whole run. openSearchDialog() builds a temporary
 * find or replace dialog, loads the settings into it, copies the answers back on accept and runs a
 * first pass through executeSearch(). executeSearch() builds a SearchPattern and works out the
 * scope (whole text or selection) and the start offset. It then either selects a single match or
 * hands over to replacePass(), which loops over the matches and asks about each one through
 * askReplace() and a reused ConfirmReplaceDialog. The SearchCommands feature registers four
 * commands that call the controller.
 */
#include "textops/ui/SearchCommands.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "settings/CommonHelpers.h"
#include "textops/SearchEngine.h"
#include "textops/ui/ConfirmReplaceDialog.h"
#include "textops/ui/ReplaceDialog.h"

#include <Qsci/qsciscintilla.h>
#include <memory>

namespace kalmo {

// The controller is parented to the main window and given an object name, so searchController()
// can find it as a direct child.
SearchController::SearchController(MainWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("SearchController"));
}

SearchController* searchController(MainWindow& window)
{
    return window.findChild<SearchController*>(QStringLiteral("SearchController"), Qt::FindDirectChildrenOnly);
}

void SearchController::openSearchDialog(bool replace)
{
    Editor& editor = m_window.editor();
    // The unique_ptr owns either dialog type. The static_cast on the next line is valid only
    // because it is taken when replace is true.
    std::unique_ptr<FindDialog> dialog(replace ? new ReplaceDialog(&m_window) : new FindDialog(&m_window));
    auto* replaceDialog = replace ? static_cast<ReplaceDialog*>(dialog.get()) : nullptr;
    dialog->setBackwards(m_settings.backwards);
    dialog->setMatchCase(m_settings.matchCase);
    dialog->setSearchText(m_settings.searchText);
    dialog->setSearchHistory(m_settings.searchHistory);
    // The scope follows the editor's selection now, whatever the last search used.
    dialog->setSelectionOnly(editor.hasSelection());
    if (replaceDialog) {
        replaceDialog->setReplaceText(m_settings.replaceText);
        replaceDialog->setReplaceHistory(m_settings.replaceHistory);
    }
    dialog->setWholeWords(m_settings.wholeWords);
    // On rejection nothing is stored, including any edits made in the dialog.
    if (dialog->exec() != QDialog::Accepted)
        return;

    m_settings.backwards = dialog->backwards();
    m_settings.matchCase = dialog->matchCase();
    m_settings.fromCaret = dialog->fromCaret();
    m_settings.selectionOnly = dialog->selectionOnly();
    m_settings.wholeWords = dialog->wholeWords();
    m_settings.regularExpression = dialog->regularExpression();
    m_settings.searchText = dialog->searchText();
    m_settings.searchHistory = dialog->searchHistory();
    if (replaceDialog) {
        m_settings.replaceText = replaceDialog->replaceText();
        m_settings.replaceHistory = replaceDialog->replaceHistory();
    }
    dialog.reset();
    // The first pass uses the dialog's from-caret choice. After that m_fromCaret is set to true,
    // so F3 and Ctrl+F3 continue from the caret or selection.
    m_fromCaret = m_settings.fromCaret;
    if (!m_settings.searchText.isEmpty()) {
        executeSearch(replace, m_settings.backwards);
        m_fromCaret = true;
    } else {
        dialogs().error(&m_window, replace ? QStringLiteral("Nie podano tekstu do zamiany !!!")
                                           : QStringLiteral("Nie podano tekstu do znalezienia !!!"));
    }
}

void SearchController::executeSearch(bool replace, bool backwards)
{
    // Find next with no stored text opens the find dialog instead.
    if (m_settings.searchText.isEmpty()) {
        openSearchDialog(false);
        return;
    }
    const SearchPattern pattern(m_settings.searchText, {.matchCase = m_settings.matchCase,
                                                        .wholeWords = m_settings.wholeWords,
                                                        .regularExpression = m_settings.regularExpression});
    // An invalid pattern, for example a malformed regular expression, shows the pattern's own
    // error text and stops.
    if (!pattern.isValid()) {
        dialogs().message(&m_window, {applicationTitle(), pattern.errorString(), MessageIcon::Error,
                                      static_cast<unsigned>(Answer::Ok)});
        return;
    }
    Editor& editor = m_window.editor();
    const QString text = editor.text();
    // The search is limited to the selection only when that option is set and a selection exists
    // right now.
    const bool inSelection = m_settings.selectionOnly && editor.hasSelection();
    const int scopeStart = inSelection ? editor.selectionStart() : 0;
    const int scopeEnd = inSelection ? editor.selectionEnd() : static_cast<int>(text.size());
    // From the caret a forward search goes on after the selection, a backward one before it.
    int start = backwards ? scopeEnd : scopeStart;
    if (m_fromCaret) {
        // With a selection, a forward search starts at its end and a backward search at its start,
        // so the match already selected is not found again. For example, in "abcabc" with 0..3
        // selected, a forward search starts at 3 and finds the second "abc".
        const int caret = editor.hasSelection() ? (backwards ? editor.selectionStart() : editor.selectionEnd())
                                                : editor.caretOffset();
        // The start is clamped into the scope, so a caret outside the selection starts at the
        // nearer edge.
        start = qBound(scopeStart, caret, scopeEnd);
    }

    int found = 0;
    if (replace) {
        found = replacePass(text, pattern, scopeStart, scopeEnd, start, backwards);
    } else {
        const auto match = backwards ? pattern.findBackward(text, scopeStart, start)
                                     : pattern.findForward(text, start, scopeEnd);
        if (match) {
            found = 1;
            if (backwards)
                editor.setSelection(match->end(), -match->length);
            else
                editor.setSelection(match->start, match->length);
        }
    }
    // This also covers a replace pass that counted no matches. The selection is then collapsed to
    // its start when searching backward, or to its end when searching forward.
    if (found == 0) {
        dialogs().beep();
        dialogs().warning(&m_window, QStringLiteral("Nie można odnaleźć '") + m_settings.searchText + QLatin1Char('\''));
        const int selStart = editor.selectionStart();
        const int selEnd = editor.selectionEnd();
        editor.setCaretOffset(backwards ? selStart : selEnd);
    }
    // The confirmation box lives only for one pass. QPointer makes the member null after the
    // delete, and deleting a null pointer does nothing.
    delete m_confirm;
}

// Works on a local copy of the text that is edited in step with the editor, so match offsets stay
// valid after each replacement. All edits form one undo step. The returned count includes matches
// the user skipped.
int SearchController::replacePass(const QString& original, const SearchPattern& pattern, int scopeStart,
                                  int scopeEnd, int start, bool backwards)
{
    Editor& editor = m_window.editor();
    const QString& replacement = m_settings.replaceText;
    QString text = original;
    int found = 0;
    // Forward: `pos` is where the next search starts; backward: where the previous one must end.
    int pos = start;
    editor.beginUndoStep();
    while (true) {
        const auto match = backwards ? pattern.findBackward(text, scopeStart, pos) : pattern.findForward(text, pos, scopeEnd);
        if (!match)
            break;
        ++found;
        const int answer = askReplace(*match);
        if (answer == ConfirmReplaceDialog::Cancel)
            break;
        if (answer == ConfirmReplaceDialog::YesToAll) {
            // The rest of the scope in one linear pass.
            const int from = backwards ? scopeStart : match->start;
            const int to = backwards ? match->end() : scopeEnd;
            const ReplaceAllResult rest = pattern.replaceAll(text, from, to, replacement);
            // rest.count includes the current match, which was already counted. For example, if
            // the current match and three more are replaced, rest.count is 4 and found rises by 3.
            found += rest.count - 1;
            // The whole range from..to is replaced with the replaceAll() text in a single edit.
            editor.setSelection(from, to - from);
            editor.replaceSelection(rest.text);
            break;
        }
        if (answer == ConfirmReplaceDialog::Yes) {
            const QString with = pattern.replacementFor(text, *match, replacement);
            editor.setSelection(match->start, match->length);
            editor.replaceSelection(with);
            // The copy gets the same edit, and scopeEnd moves by the change in length. For
            // example, replacing "ab" with "xyz" raises scopeEnd by 1.
            text.replace(match->start, match->length, with);
            scopeEnd += with.size() - match->length;
            // A forward search resumes after the inserted text, so the replacement is not searched
            // again. A backward search resumes before the match start.
            pos = backwards ? match->start : match->start + with.size();
        } else {
            pos = backwards ? match->start : match->end();
        }
        // An empty match must not be found again at the same place.
        if (match->length == 0 && !backwards)
            ++pos;
        if (match->length == 0 && backwards)
            --pos;
        // The loop stops once pos leaves the scope, for example after the step taken past an empty
        // match at the scope's edge.
        if (pos < scopeStart || pos > scopeEnd)
            break;
    }
    editor.endUndoStep();
    return found;
}

// Returns No without asking when the search and replacement texts are equal. Otherwise it selects
// the match, converts the match start into global screen coordinates along with the height of its
// line, and places the box near it. Any result other than Yes, YesToAll or No is mapped to Cancel.
int SearchController::askReplace(const SearchMatch& match)
{
    // Identical texts would change nothing: skip without asking.
    if (m_settings.searchText == m_settings.replaceText)
        return ConfirmReplaceDialog::No;
    Editor& editor = m_window.editor();
    editor.setSelection(match.start, match.length);
    QsciScintilla* sci = editor.widget();
    const long pos = editor.positionOfOffset(match.start);
    // The x and y values are in viewport coordinates, so they are mapped through the viewport to
    // global coordinates below.
    const int x = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const long line = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const int height = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const QPoint top = sci->viewport()->mapToGlobal(QPoint(x, y));
    const QRect window(m_window.mapToGlobal(QPoint(0, 0)), m_window.size());
    // The box is created at the first question and reused for the rest of the pass.
    // executeSearch() deletes it afterwards.
    if (!m_confirm)
        m_confirm = new ConfirmReplaceDialog;
    m_confirm->placeNearMatch(window, top.x(), top.y(), top.y() + height, m_settings.searchText, m_settings.replaceText);
    const int result = m_confirm->exec();
    return result == ConfirmReplaceDialog::Yes || result == ConfirmReplaceDialog::YesToAll ||
                   result == ConfirmReplaceDialog::No
               ? result
               : ConfirmReplaceDialog::Cancel;
}

KALMO_FEATURE(SearchCommands, 300)
{
    // The controller is a child of the main window and lives for the whole run, so the command
    // lambdas can capture its raw pointer.
    auto* c = new SearchController(ctx.window);
    Editor& e = ctx.editor;
    const QString menu = QStringLiteral("&Znajdź/Zamień");
    ctx.commands.add({.name = QStringLiteral("Znajd1"),
                      .caption = QStringLiteral("Znajdź"),
                      .handler = QStringLiteral("Znajd1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+F")),
                      .placements = {{menu, 10}, {kContextMenu, 2000, {}, QStringLiteral("Znajd3"), true}},
                      .run = [c] { c->openSearchDialog(false); }});
    ctx.commands.add({.name = QStringLiteral("Znajdnastpny1"),
                      .caption = QStringLiteral("Znajdź następny"),
                      .handler = QStringLiteral("Znajdnastpny1Click"),
                      .shortcut = QKeySequence(QStringLiteral("F3")),
                      .placements = {{menu, 20}, {kContextMenu, 2010, {}, QStringLiteral("Znajdnastpny2")}},
                      .run = [c] { c->executeSearch(false, false); }});
    ctx.commands.add({.name = QStringLiteral("Znajdpoprzedni1"),
                      .caption = QStringLiteral("Znajdź poprzedni"),
                      .handler = QStringLiteral("Znajdpoprzedni1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+F3")),
                      .placements = {{menu, 30}},
                      .run = [c] { c->executeSearch(false, true); }});
    ctx.commands.add({.name = QStringLiteral("Zmie1"),
                      .caption = QStringLiteral("Zamień"),
                      .handler = QStringLiteral("Zmie1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+H")),
                      .placements = {{menu, 40}, {kContextMenu, 2020, QStringLiteral("Zmień"), QStringLiteral("Zmie2")}},
                      .run =
                          [c, &e] {
                              // Replace does nothing on a read-only editor, while the find
                              // commands still run.
                              if (!e.isReadOnly())
                                  c->openSearchDialog(true);
                          }});
}

}  // namespace kalmo
