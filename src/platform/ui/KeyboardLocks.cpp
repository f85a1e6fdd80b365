/*
 * Opens its own Xkb connection to read and flip the locked modifiers of the core keyboard; the
 * connection lives as long as the object.
 */
#include "platform/ui/KeyboardLocks.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace kalmo {

namespace {
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}
}  // namespace

KeyboardLocks::KeyboardLocks(const char* displayName)
{
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display* d = XkbOpenDisplay(const_cast<char*>(displayName), nullptr, nullptr, &major, &minor, &reason);
    if (!d)
        return;
    m_display = d;
    // Num Lock has no fixed modifier bit, so the bit bound to its keysym is looked up; 0 means
    // unbound and leaves available() false.
    m_numLockMask = XkbKeysymToModifiers(d, XK_Num_Lock);
}

KeyboardLocks::~KeyboardLocks()
{
    if (m_display)
        XCloseDisplay(dpy(m_display));
}

unsigned KeyboardLocks::maskOf(LockKey key) const
{
    return key == LockKey::CapsLock ? LockMask : m_numLockMask;
}

std::optional<bool> KeyboardLocks::isOn(LockKey key) const
{
    if (!available())
        return std::nullopt;
    XkbStateRec state;
    if (XkbGetState(dpy(m_display), XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return (state.locked_mods & maskOf(key)) != 0;
}

std::optional<bool> KeyboardLocks::toggle(LockKey key)
{
    const std::optional<bool> now = isOn(key);
    if (!now)
        return std::nullopt;
    const unsigned mask = maskOf(key);
    XkbLockModifiers(dpy(m_display), XkbUseCoreKbd, mask, *now ? 0 : mask);
    // Flushes the request so the following read sees the new state.
    XSync(dpy(m_display), False);
    return isOn(key);
}

}  // namespace kalmo
