#pragma once
// Switches Qt's accessibility layer on and off as an assistive technology connecting and leaving
// would. QAccessible::setActive() only tells the observers; QAccessible::isActive(), which lets
// events through to a bridge or an update handler, follows the platform's own switch.

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace kalmo::test
{

/// False when the platform has no accessibility layer.
inline bool setAccessibilityActive(bool active)
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility = integration ? integration->accessibility() : nullptr;
    if (!accessibility)
        return false;
    accessibility->setActive(active);
    return true;
}

} // namespace kalmo::test
