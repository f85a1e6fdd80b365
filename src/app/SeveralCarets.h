#pragma once
// Editing at several carets: "Zaznacz następne wystąpienie" and the commands that work from one
// caret's line or one selection, which with several carets say so in the status bar instead of
// running. The editing itself is the editor adapter's (Editor::selections() and the rest).

#include <QString>

namespace kalmo
{

class MainWindow;

/// What the status bar says when a command needs a single selection.
inline const QString kNeedsOneSelection
    = QStringLiteral("To polecenie działa tylko na jednym zaznaczeniu (Esc pozostawia jeden kursor)");
/// What it says when no further occurrence of the selected text is left to add.
inline const QString kNoNextOccurrence = QStringLiteral("Brak kolejnych wystąpień zaznaczonego tekstu");

/// Says in the status bar, for a few seconds, that the command needs a single selection.
void sayNeedsOneSelection(MainWindow& window);

} // namespace kalmo
