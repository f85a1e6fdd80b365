#pragma once
// Tool windows that disable the main window while they are open cannot be its children (a
// disabled window disables its children); they live as long as the main window all the same.

#include <QObject>
#include <QWidget>

namespace kalmo {

/// Deletes `window` when `owner` is destroyed.
inline void keepUntilDestroyed(QWidget* window, QObject* owner)
{
    if (!owner)
        return;
    auto* guard = new QObject(owner);
    QObject::connect(guard, &QObject::destroyed, [window] { delete window; });
}

}  // namespace kalmo
