/*
 * Gives the self-painted TabRows widget an accessibility tree. A factory, installed once per
 * process, answers for TabRows objects with a page-tab-list interface. Its children are small
 * per-tab interfaces, created on first request, registered with QAccessible and cached by index.
 * Each tab reads its caption, tooltip, enabled state and whether it is current from the QTabWidget
 * that TabRows drives, and takes its rectangle from TabRows' own layout, mapped to screen
 * coordinates. Pressing a tab sets the QTabWidget's current index, as a left click on the row
 * does.
 */
#include "sidepanel/ui/TabRowsAccessible.h"

#include "sidepanel/ui/TabRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabWidget>

namespace kalmo
{

namespace
{

// One tab: lives in the row's cache and is valid while the row has that many tabs.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(TabRows* rows, int index)
        : m_rows(rows)
        , m_index(index)
    {
    }

    // The QPointer goes null once the TabRows is destroyed, and an index at or past the current
    // page count makes the tab invalid; every getter below checks this before touching m_rows.
    bool isValid() const override { return m_rows && m_index < m_rows->pages()->count(); }
    // No QObject stands behind a tab: TabRows paints it and keeps only a rectangle and a caption
    // for it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_rows ? m_rows->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_rows.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_rows->pages()->tabText(m_index).remove(QLatin1Char('&'));
        if (t == QAccessible::Description)
            return m_rows->pages()->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // tabRect is in the row's own coordinates and is empty for an index the last layout does
        // not hold; accessibility rectangles are screen coordinates, so the top-left corner is
        // mapped to global.
        const QRect r = m_rows->tabRect(m_index);
        return QRect(m_rows->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = m_rows->pages()->currentIndex() == m_index;
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        // Focused only while the row itself has keyboard focus, which matches the Focus event that
        // TabRows::announceCurrent sends with this child index.
        s.focused = current && m_rows->hasFocus();
        s.disabled = !m_rows->isEnabled() || !m_rows->pages()->isTabEnabled(m_index);
        s.invisible = !m_rows->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the action interface is offered, and it is this same object seen through that base.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // A disabled tab ignores the press, as it ignores a mouse click on the row.
        if (name == pressAction() && isValid() && m_rows->pages()->isTabEnabled(m_index))
            m_rows->pages()->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // QPointer because the interface lives in QAccessible's registry and may be asked questions
    // after the row is gone.
    QPointer<TabRows> m_rows;
    int m_index;
};

class TabRowsInterface : public QAccessibleWidget
{
public:
    explicit TabRowsInterface(TabRows* rows)
        : QAccessibleWidget(rows, QAccessible::PageTabList)
    {
    }
    // Every cached tab was registered by child(); deleting it by id removes it from the registry
    // and frees it.
    ~TabRowsInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The count follows the QTabWidget live; cached tabs past a smaller count stay cached but
    // report invalid.
    int childCount() const override { return rows()->pages()->count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A tab asked for again gets the same interface; m_tabs is mutable because this const
        // getter fills the cache.
        if (const auto found = m_tabs.constFind(index); found != m_tabs.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* tab = new TabAccessible(rows(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only tabs already handed out by child() are in the cache, so any other interface gives
        // -1.
        for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // tabAt returns -1 outside every tab, and child() turns that into nullptr.
        return child(rows()->tabAt(rows()->mapFromGlobal(QPoint(x, y))));
    }

    QAccessibleInterface* focusChild() const override
    {
        return rows()->hasFocus() ? child(rows()->pages()->currentIndex()) : nullptr;
    }

private:
    TabRows* rows() const { return static_cast<TabRows*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface* tabRowsFactory(const QString& className, QObject* object)
{
    // Qt calls factories with the meta-object class name, which includes the namespace.
    if (className == QLatin1String("kalmo::TabRows") && object && object->isWidgetType())
        return new TabRowsInterface(static_cast<TabRows*>(object));
    return nullptr;
}

} // namespace

void installTabRowsAccessible()
{
    // A function-local static is initialised once, so each TabRows constructor may call this
    // without installing the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(tabRowsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kalmo
