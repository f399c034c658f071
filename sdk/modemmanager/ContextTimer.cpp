// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContextTimer.h"

#include <utility>

namespace Mm {

// Runs a stored callback once from a GLib source, idle or timed, attached to the calling thread's
// default main context. m_id is non-zero while a source waits, and starting and stopping go by it.
// The source holds a bare pointer to the timer, so the destructor stops it.
ContextTimer::ContextTimer(std::function<void()> callback)
    : m_callback(std::move(callback))
{}

ContextTimer::~ContextTimer()
{
    stop();
}

void ContextTimer::startIdle()
{
    if (!m_id)
        attach(g_idle_source_new());
}

void ContextTimer::startAfter(guint ms)
{
    stop();
    attach(g_timeout_source_new(ms));
}

void ContextTimer::stop()
{
    // g_source_remove() would look in the default context, not in ours.
    if (m_id) {
        if (GSource *source = g_main_context_find_source_by_id(m_context, m_id))
            g_source_destroy(source);
        m_id = 0;
    }
}

void ContextTimer::attach(GSource *source)
{
    m_context = g_main_context_get_thread_default();
    g_source_set_callback(
        source,
        [](gpointer self) -> gboolean {
            auto *timer = static_cast<ContextTimer *>(self);
            // Cleared before the callback, which may start the timer again and needs its new id
            // kept.
            timer->m_id = 0;
            timer->m_callback();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    m_id = g_source_attach(source, m_context);
    g_source_unref(source);
}

}
