#pragma once
// Tool windows that disable the main window while they are open cannot be its children (a
// disabled window disables its children); they live as long as the main window all the same.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kalmo {

/// Deletes `window` when `owner` is destroyed, unless it is gone by then.
inline void keepUntilDestroyed(QWidget* window, QObject* owner)
{
    if (!owner)
        return;
    QObject::connect(owner, &QObject::destroyed, [p = QPointer<QWidget>(window)] { delete p.data(); });
}

}  // namespace kalmo
