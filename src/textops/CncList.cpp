/*
 * Holds the numerator's items, the index of the selected item and a modified flag. load() resets
 * all three. Every editing tool acts on the selected item and calls changed() only when it does
 * something. autoMark() rewrites the check marks without touching the modified flag, while
 * number() rewrites the text of checked items from a running counter.
 */
#include "textops/CncList.h"

#include "textops/BetweenText.h"

#include <utility>

namespace kalmo {

void CncList::load(const QStringList& lines)
{
    m_items.clear();
    m_items.reserve(lines.size());
    for (const QString& line : lines)
        m_items.push_back({line, false});
    m_selected = -1;
    m_modified = false;
}

void CncList::select(int index)
{
    // An out-of-range index clears the selection instead of clamping it.
    m_selected = (index >= 0 && index < size()) ? index : -1;
}

void CncList::setChecked(int index, bool checked)
{
    // Setting the mark it already has returns early, so the modified flag stays clear.
    if (index < 0 || index >= size() || m_items[std::size_t(index)].checked == checked)
        return;
    m_items[std::size_t(index)].checked = checked;
    changed();
}

CncDetection CncList::autoMark(const CncOptions& options)
{
    for (CncItem& item : m_items)
        item.checked = cncShouldNumber(item.text, options);
    // Start and step are read from the marks just set, and the given values stand wherever nothing
    // is found.
    return cncDetect(m_items, options.start, options.step);
}

void CncList::number(const CncOptions& options)
{
    // Unchecked items take no number: with start 10 and step 5, the items checked, unchecked,
    // checked become N10, (unchanged), N15.
    qint64 counter = options.start;
    for (CncItem& item : m_items) {
        if (!item.checked)
            continue;
        item.text = cncNumberLine(item.text, counter, options);
        counter += options.step;
    }
    changed();
}

void CncList::moveTo(int target)
{
    if (m_selected < 0 || target == m_selected)
        return;
    // Callers pass a target within the list. The item is taken out first, and then inserted at
    // target in the shortened vector: with size 4, selection 1 and target 3, the erase leaves 3
    // items and the insert lands at the end.
    CncItem item = std::move(m_items[std::size_t(m_selected)]);
    m_items.erase(m_items.begin() + m_selected);
    m_items.insert(m_items.begin() + target, std::move(item));
    m_selected = target;
    changed();
}

void CncList::moveTop()
{
    if (canMoveUp())
        moveTo(0);
}

void CncList::moveUp()
{
    if (canMoveUp())
        moveTo(m_selected - 1);
}

void CncList::moveDown()
{
    if (canMoveDown())
        moveTo(m_selected + 1);
}

void CncList::moveBottom()
{
    if (canMoveDown())
        moveTo(size() - 1);
}

void CncList::insertAbove()
{
    if (m_selected < 0)
        return;
    // The new item goes before the selected one, so the index grows by one to stay on the same
    // item.
    m_items.insert(m_items.begin() + m_selected, CncItem{});
    ++m_selected;
    changed();
}

void CncList::removeSelected()
{
    if (m_selected < 0)
        return;
    m_items.erase(m_items.begin() + m_selected);
    // Removing the last item selects the new last one; emptying the list gives size() - 1 = -1,
    // meaning no selection.
    if (m_selected >= size())
        m_selected = size() - 1;
    changed();
}

void CncList::removeBelow()
{
    // Everything after the selected item is erased and the selection stays where it is.
    if (m_selected < 0 || m_selected == size() - 1)
        return;
    m_items.erase(m_items.begin() + m_selected + 1, m_items.end());
    changed();
}

void CncList::toggleComment(bool skipComments)
{
    if (m_selected < 0)
        return;
    CncItem& item = m_items[std::size_t(m_selected)];
    if (item.text.startsWith(QLatin1Char(';')))
        item.text.remove(0, 1);
    else
        item.text.prepend(QLatin1Char(';'));
    // An item left empty is always checked. Otherwise ";G01" under skipComments becomes unchecked,
    // and toggling it back to "G01" checks it again.
    if (item.text.isEmpty())
        item.checked = true;
    else
        item.checked = !(item.text.startsWith(QLatin1Char(';')) && skipComments);
    changed();
}

void CncList::toUpper()
{
    if (m_selected < 0)
        return;
    m_items[std::size_t(m_selected)].text = linetext::upper(m_items[std::size_t(m_selected)].text);
    changed();
}

void CncList::toLower()
{
    if (m_selected < 0)
        return;
    m_items[std::size_t(m_selected)].text = linetext::lower(m_items[std::size_t(m_selected)].text);
    changed();
}

void CncList::replaceSelected(const QString& text)
{
    if (m_selected >= 0) {
        m_items[std::size_t(m_selected)].text = text;
    } else if (m_items.empty()) {
        m_items.push_back({text, false});
    } else {
        return;
    }
    changed();
}

void CncList::toggleAll()
{
    if (m_items.empty())
        return;
    // The first item's mark decides the new mark for every item.
    const bool check = !m_items.front().checked;
    for (CncItem& item : m_items)
        item.checked = check;
    changed();
}

}  // namespace kalmo
