#pragma once
// What the find and replace dialogs remember for the run (never stored in the settings), the
// history lists of their drop-downs, and the placement of the replace confirmation box.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kalmo {

struct SearchSettings {
    bool backwards = false;
    bool matchCase = false;
    bool fromCaret = false;
    bool selectionOnly = false;
    bool wholeWords = false;
    bool regularExpression = false;
    QString searchText;
    QString searchHistory;  // up to 10 entries, most recent first, joined by CR LF
    QString replaceText;
    QString replaceHistory;
};

namespace SearchHistory {
constexpr int kMaxEntries = 10;
/// The entries of a stored history text.
QStringList entries(const QString& history);
/// Puts `text` at the top of `list`, removing an entry equal to it regardless of letter case; an
/// empty text leaves the list as it was.
void remember(QStringList& list, const QString& text);
/// The text stored from a drop-down list: its first ten entries joined by CR LF.
QString store(const QStringList& list);
}  // namespace SearchHistory

/// "Zastąpić "<search>" na "<replacement>" ?"
QString confirmReplaceText(const QString& searchText, const QString& replacementText);

/// Where the confirmation box goes: centred over a window narrower than itself, else at the
/// match's x kept inside the window's right edge; 4 pixels below the matched line, or 4 pixels
/// above it when the line ends in the window's lower third. All co-ordinates are screen pixels.
QPoint confirmBoxPosition(const QRect& window, int matchX, int lineTop, int lineBottom, const QSize& box);

}  // namespace kalmo
