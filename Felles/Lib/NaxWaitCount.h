#pragma once

#include <functional>

// The counted hourglass behind both wait cursors of the program (the framework's and the
// in-house library's). Each live "on" keeps the hourglass; the screen gets the default
// cursor back when the count returns to 0. The two copies keep independent counts and
// differ only in how they report a turn-off without a turn-on.
class TNaxWaitCount {
public:
    using TUnbalanced = std::function<void()>;
    explicit TNaxWaitCount(TUnbalanced onUnbalanced) : m_onUnbalanced(std::move(onUnbalanced)) {}
    TNaxWaitCount(const TNaxWaitCount&) = delete;
    TNaxWaitCount& operator=(const TNaxWaitCount&) = delete;

    void TurnOn();
    // A turn-off below 0 is reported, and the count stays at 0.
    void TurnOff();
    // The default cursor at once, the count unchanged; the next TurnOn shows the hourglass again.
    void ShowNormalCursor();
    int Count() const { return m_count; }

private:
    void SetHourglass(bool on);

    TUnbalanced m_onUnbalanced;
    int m_count = 0;
    bool m_hourglass = false;
};

// A guard of a wait count: every copy is one "on" for as long as it lives, so the hourglass
// shows until the last copy of the last guard is gone, also when an exception unwinds.
class TNaxWaitGuard {
public:
    explicit TNaxWaitGuard(TNaxWaitCount& count) : m_count(&count) { m_count->TurnOn(); }
    TNaxWaitGuard(const TNaxWaitGuard& other) : m_count(other.m_count) { m_count->TurnOn(); }
    TNaxWaitGuard& operator=(const TNaxWaitGuard& other);
    ~TNaxWaitGuard() { m_count->TurnOff(); }

    // Before a dialog is shown while the guard is held.
    void ShowNormalCursor() { m_count->ShowNormalCursor(); }

private:
    TNaxWaitCount* m_count;
};
