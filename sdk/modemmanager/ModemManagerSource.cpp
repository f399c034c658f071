// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GLib's headers use "signals" as a name, which Qt's keyword macro would replace: first.
#include <gio/gio.h>

#include "ModemManagerSource.h"
#include "ModemManagerWatcher.h"
#include "SourceModuleEntry.h"

#include <QRegularExpression>

namespace Mm {

ModemManagerSource::ModemManagerSource(const QString &selector)
    : m_selector(selector)
{}

ModemManagerSource::~ModemManagerSource()
{
    stop();
}

bool ModemManagerSource::start(ProfileSink *sink, QString *)
{
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_cancellable = g_cancellable_new();
    m_thread = std::thread([this, sink] { run(sink); });
    return true;
}

void ModemManagerSource::run(ProfileSink *sink)
{
    g_main_context_push_thread_default(m_context);
    {
        ModemManagerWatcher watcher(sink, m_selector, m_cancellable, &m_csMode, &m_psMode);
        m_watcher = &watcher;
        watcher.begin();
        if (!g_cancellable_is_cancelled(m_cancellable))
            g_main_loop_run(m_loop);
        watcher.shutdown();
        // Calls still in flight complete as cancelled; let them, so nothing refers to us later.
        for (int round = 0; watcher.pendingCalls() > 0 && round < 1000; ++round)
            g_main_context_iteration(m_context, TRUE);
        m_watcher = nullptr;
    }
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
}

void ModemManagerSource::stop()
{
    if (!m_thread.joinable())
        return;
    g_cancellable_cancel(m_cancellable);
    // Quits the loop from inside it, so a quit before the loop runs is not lost.
    GSource *quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop *>(loop));
            return G_SOURCE_REMOVE;
        },
        m_loop, nullptr);
    g_source_attach(quit, m_context);
    g_source_unref(quit);
    m_thread.join();
    g_object_unref(m_cancellable);
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
    m_cancellable = nullptr;
    m_loop = nullptr;
    m_context = nullptr;
}

void ModemManagerSource::setRegReport(bool packetSwitched, int mode)
{
    (packetSwitched ? m_psMode : m_csMode).store(mode);
    if (!m_context)
        return;
    // The next state carries the mode; ModemManager itself keeps the modem reporting.
    GSource *update = g_idle_source_new();
    g_source_set_callback(
        update,
        [](gpointer self) -> gboolean {
            auto *source = static_cast<ModemManagerSource *>(self);
            if (source->m_watcher)
                source->m_watcher->scheduleUpdate();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(update, m_context);
    g_source_unref(update);
}

QString ModemManagerSource::description() const
{
    return m_selector.isEmpty() ? QStringLiteral("ModemManager, first modem")
                                : QStringLiteral("ModemManager modem %1").arg(m_selector);
}

std::unique_ptr<ProfileSource> createModemManagerSource(const QString &argument, QString *error)
{
    // Nothing (the first modem), an index or an IMEI (decimal digits), or an ESN or MEID
    // (8 or 14 hexadecimal digits).
    static const QRegularExpression selector(QStringLiteral("^([0-9]*|[0-9A-Fa-f]{8}|[0-9A-Fa-f]{14})$"));
    if (!selector.match(argument).hasMatch()) {
        *error = QStringLiteral("modemmanager:%1: expected a modem index, an IMEI, an ESN or a MEID").arg(argument);
        return nullptr;
    }
    return std::make_unique<ModemManagerSource>(argument);
}

}

ZEMO_DECLARE_SOURCE_MODULE("modemmanager", Mm::createModemManagerSource)
