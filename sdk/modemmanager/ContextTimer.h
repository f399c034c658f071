// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A one-shot callback in the main context that is the thread's default when it is started
// (the source's own): g_idle_add() and g_timeout_add() would use the process's default context,
// the GUI thread's.

#include <glib.h>

#include <functional>

namespace Mm {

class ContextTimer
{
public:
    explicit ContextTimer(std::function<void()> callback);
    ~ContextTimer();
    ContextTimer(const ContextTimer &) = delete;
    ContextTimer &operator=(const ContextTimer &) = delete;

    // Runs the callback once when the context is idle; a start while one is waiting is dropped.
    void startIdle();
    // Runs the callback once after ms (a pending run is replaced).
    void startAfter(guint ms);
    void stop();
    bool isActive() const { return m_id != 0; }

private:
    void attach(GSource *source);

    std::function<void()> m_callback;
    GMainContext *m_context = nullptr;
    guint m_id = 0;
};

}
