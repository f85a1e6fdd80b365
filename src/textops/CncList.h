#pragma once
// The CNC numerator's line list: the items with their check marks, the selected item and the
// modified mark, with every tool of the window (moves, insert, delete, comment toggle, case,
// replacing a line, numbering, auto-marking). The window only mirrors this state on screen.

#include "textops/CncNumbering.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo {

class CncList {
public:
    /// Fills the list (nothing checked, nothing selected) and clears the modified mark.
    void load(const QStringList& lines);

    const std::vector<CncItem>& items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    bool modified() const { return m_modified; }

    /// The selected item, -1 for none.
    int selected() const { return m_selected; }
    void select(int index);
    void setChecked(int index, bool checked);

    /// Checks the lines to be numbered and detects start and step (given the current values);
    /// returns the detected values. Does not touch the modified mark.
    CncDetection autoMark(const CncOptions& options);
    /// Numbers every checked item from options.start by options.step.
    void number(const CncOptions& options);

    // Tools on the selected item; each sets the modified mark when it changes something.
    bool canMoveUp() const { return m_selected > 0 && size() > 1; }
    bool canMoveDown() const { return m_selected >= 0 && m_selected < size() - 1; }
    void moveTop();
    void moveUp();
    void moveDown();
    void moveBottom();
    void insertAbove();  // an empty, unchecked item
    void removeSelected();
    void removeBelow();
    /// Adds or takes away a leading ";"; the new check mark follows the comment option.
    void toggleComment(bool skipComments);
    void toUpper();
    void toLower();
    /// "Zamień linie": the selected item's text becomes `text`; into an empty list it is added.
    void replaceSelected(const QString& text);
    /// "Zaznacz/odznacz wszystkie": all unchecked when the first is checked, else all checked.
    void toggleAll();

    QString writeBack() const { return cncJoin(m_items); }

private:
    void changed() { m_modified = true; }
    void moveTo(int target);

    std::vector<CncItem> m_items;
    int m_selected = -1;
    bool m_modified = false;
};

}  // namespace kalmo
