#pragma once
// Num Lock and Caps Lock through the X keyboard extension. Works only under an X11 display
// server; elsewhere (Wayland, offscreen) available() is false and the state is unknown.

#include <optional>

namespace kalmo {

enum class LockKey { NumLock, CapsLock };

class KeyboardLocks {
public:
    /// `displayName` empty means the DISPLAY of the environment.
    explicit KeyboardLocks(const char* displayName = nullptr);
    ~KeyboardLocks();
    KeyboardLocks(const KeyboardLocks&) = delete;
    KeyboardLocks& operator=(const KeyboardLocks&) = delete;

    bool available() const { return m_display != nullptr && m_numLockMask != 0; }
    std::optional<bool> isOn(LockKey key) const;
    /// Flips the lock, as a press and release of its key would; returns the new state.
    std::optional<bool> toggle(LockKey key);

private:
    unsigned maskOf(LockKey key) const;

    void* m_display = nullptr;
    unsigned m_numLockMask = 0;
};

}  // namespace kalmo
