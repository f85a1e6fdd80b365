/*
 * Takes over left-button mouse gestures on the editor control for two kinds of selection:
 * Ctrl+press adds a caret through the control's multiple selections, and Alt+drag, or any drag
 * while `*columnMode` is true, builds a rectangular block. eventFilter sorts each press, double
 * click, move and release into addCaret or selectColumn. The flags m_adding and m_columnDrag carry
 * one gesture from its press through its moves to its release, so later events take the same path
 * even after the modifier key is let go. Every event answered false goes on to the control
 * unchanged, and all editing is done by raw control messages through send.
 */
#include "app/MouseSelection.h"

#include <Qsci/qsciscintilla.h>
#include <QMouseEvent>

namespace kalmo
{

namespace
{

using Sci = QsciScintillaBase;

class MouseSelectionFilter : public QObject
{
public:
    // The filter is parented to the control and deleted with it; `columnMode` is dereferenced on
    // every event, so the bool it points to has to stay alive as long as the control.
    MouseSelectionFilter(QsciScintilla* sci, const bool* columnMode)
        : QObject(sci)
        , m_sci(sci)
        , m_columnMode(columnMode)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        // A move carries no changed button, so the held buttons are tested; a press or release is
        // tested by the button that changed.
        const bool left
            = type == QEvent::MouseMove ? (me->buttons() & Qt::LeftButton) != 0 : me->button() == Qt::LeftButton;
        if (!left)
            return false;
        // A press starts afresh, even when the release of the last one never came.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            m_adding = m_columnDrag = false;
        const Qt::KeyboardModifiers modifiers = me->modifiers();
        const bool ctrl = modifiers & Qt::ControlModifier;
        const bool alt = modifiers & Qt::AltModifier;
        // Ctrl with Alt falls through to column selection; a move can only continue a caret
        // gesture, never start one.
        if (m_adding || (ctrl && !alt && type != QEvent::MouseMove))
            return addCaret(type, me->pos());
        // A double click keeps selecting a word.
        if (type != QEvent::MouseButtonDblClick && (m_columnDrag || alt || *m_columnMode))
            return selectColumn(type, me->pos(), modifiers & Qt::ShiftModifier);
        // Plain clicks and drags outside column mode, and double clicks, are left to the control.
        return false;
    }

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const { return m_sci->SendScintilla(msg, w, l); }

    long positionAt(const QPoint& point) const
    {
        return send(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(point.x()), point.y());
    }

    // Sums the widths of margins 0 to 4: with margins 40 and 16 pixels wide, a press at x 50 is in
    // a margin and x 56 is in the text.
    bool inTextArea(const QPoint& point) const
    {
        long margins = 0;
        for (unsigned long m = 0; m < 5; ++m)
            margins += send(Sci::SCI_GETMARGINWIDTHN, m);
        return point.x() >= margins;
    }

    bool onLink(const QPoint& point) const
    {
        // The character under the point, as the control finds links.
        const long position
            = send(Sci::SCI_CHARPOSITIONFROMPOINTCLOSE, static_cast<unsigned long>(point.x()), point.y());
        // A negative position means no character lies close to the point, so nothing there can be
        // a link.
        if (position < 0)
            return false;
        const long style = send(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
        return send(Sci::SCI_STYLEGETHOTSPOT, static_cast<unsigned long>(style)) != 0;
    }

    // A column from the press to where the mouse is.
    bool selectColumn(QEvent::Type type, const QPoint& point, bool extend)
    {
        // A release is consumed only when this filter began the drag, so the release of a press
        // the control owned still reaches it.
        if (type == QEvent::MouseButtonRelease) {
            const bool handled = m_columnDrag;
            m_columnDrag = false;
            return handled;
        }
        if (type == QEvent::MouseMove) {
            if (m_columnDrag)
                send(Sci::SCI_SETRECTANGULARSELECTIONCARET, static_cast<unsigned long>(positionAt(point)));
            return m_columnDrag;
        }
        // A press in a margin is left to the control.
        if (!inTextArea(point))
            return false;
        m_sci->setFocus(Qt::MouseFocusReason);
        const long position = positionAt(point);
        // Shift+click moves the corner of the column there is.
        if (!extend || !send(Sci::SCI_SELECTIONISRECTANGLE)) {
            // Without Shift, or when the current selection is not a block, the other selections
            // are dropped and the anchor goes to the press point.
            send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
            send(Sci::SCI_SETRECTANGULARSELECTIONANCHOR, static_cast<unsigned long>(position));
        }
        // A press alone gives an empty block; each later move shifts only this caret corner while
        // the anchor stays put.
        send(Sci::SCI_SETRECTANGULARSELECTIONCARET, static_cast<unsigned long>(position));
        m_columnDrag = true;
        return true;
    }

    // Ctrl+press adds a caret; moving with the button held makes it a selection.
    bool addCaret(QEvent::Type type, const QPoint& point)
    {
        if (type == QEvent::MouseButtonRelease) {
            const bool handled = m_adding;
            m_adding = false;
            return handled;
        }
        if (type == QEvent::MouseMove) {
            // The selection just added is the main one, so a drag stretches it from its anchor at
            // the press point.
            send(Sci::SCI_SETSELECTIONNCARET, static_cast<unsigned long>(send(Sci::SCI_GETMAINSELECTION)),
                positionAt(point));
            return true;
        }
        if (!inTextArea(point) || onLink(point))
            return false;
        m_sci->setFocus(Qt::MouseFocusReason);
        const long position = positionAt(point);
        // Caret and anchor both at the point: an empty selection joins the existing ones.
        send(Sci::SCI_ADDSELECTION, static_cast<unsigned long>(position), position);
        m_adding = true;
        return true;
    }

    QsciScintilla* m_sci;
    const bool* m_columnMode;
    // True from a consumed Ctrl+press until its release or the next press.
    bool m_adding = false;
    bool m_columnDrag = false;
};

} // namespace

// The filter goes on the viewport, where the mouse events arrive.
void installMouseSelection(QsciScintilla* sci, const bool* columnMode)
{
    sci->viewport()->installEventFilter(new MouseSelectionFilter(sci, columnMode));
}

} // namespace kalmo
