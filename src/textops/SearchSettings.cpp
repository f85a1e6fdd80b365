/*
 * Keeps the find and replace drop-down histories as text, builds the replace confirmation prompt
 * and works out where its box goes. The history helpers go in a round: entries splits the stored
 * text into a list, remember puts a new entry on top of that list, and store cuts the list to
 * kMaxEntries and joins it again with CR LF.
 */
#include "textops/SearchSettings.h"

#include <cmath>

namespace kalmo {

QStringList SearchHistory::entries(const QString& history)
{
    // An empty history gives no entries at all; split would give one empty entry.
    if (history.isEmpty())
        return {};
    return history.split(QStringLiteral("\r\n"));
}

void SearchHistory::remember(QStringList& list, const QString& text)
{
    if (text.isEmpty())
        return;
    // Walks backwards so that removeAt never shifts an entry still to be checked; every duplicate
    // goes, not only the first.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            list.removeAt(i);
    list.prepend(text);
}

QString SearchHistory::store(const QStringList& list)
{
    // mid on a shorter list returns the whole list.
    return list.mid(0, kMaxEntries).join(QStringLiteral("\r\n"));
}

QString confirmReplaceText(const QString& searchText, const QString& replacementText)
{
    return QStringLiteral("Zastąpić \"%1\" na \"%2\" ?").arg(searchText, replacementText);
}

QPoint confirmBoxPosition(const QRect& window, int matchX, int lineTop, int lineBottom, const QSize& box)
{
    const int right = window.left() + window.width();
    int left;
    // Example: a window 300 wide and a box 400 wide give left = window.left() − 50, so the box
    // sticks out by 50 on each side.
    if (window.width() <= box.width())
        left = window.left() - (box.width() - window.width()) / 2;
    else if (matchX + box.width() > right)
        left = right - box.width();
    else
        left = matchX;
    // A window 600 high gives twoThirds = 400. A line ending below window.top() + 400 gets the box
    // above it, so the box does not run off the window's foot.
    const int twoThirds = static_cast<int>(std::lround(window.height() * 2.0 / 3.0));
    const int top = lineBottom > window.top() + twoThirds ? lineTop - box.height() - 4 : lineBottom + 4;
    return {left, top};
}

}  // namespace kalmo
