#pragma once
// The mouse in the editor control: Ctrl+click adds a caret (Ctrl+drag a selection), Alt+drag
// selects a column, and in column-selection mode a plain drag does. The control itself would
// start a column with Ctrl on X11 and ignores Alt, so the filter selects columns itself. Clicks
// on links keep the control's own handling, so Ctrl+click still opens them.

class QObject;
class QsciScintilla;

namespace kalmo
{

/// Installs the filter on the control's viewport; `columnMode` is read at every event.
void installMouseSelection(QsciScintilla* sci, const bool* columnMode);

} // namespace kalmo
