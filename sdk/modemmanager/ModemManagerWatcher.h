// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One modem as ModemManager shows it: picks the wanted modem out of the manager's objects,
// publishes its profile when it changed and posts the device events. The bus and the manager,
// the bound modem and the report set-up are classes of their own. Everything runs on the
// source's thread, inside the main context it made the thread's default. No GLib header here:
// Qt's "signals" keyword would break them in a file that includes Qt first.

#include "ProfileSource.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <memory>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusObject GDBusObject;
typedef struct _MMObject MMObject;

namespace Mm {

using ZemoSim::ProfileSink;
using ZemoSim::ProfileSource;
using ZemoSim::SourceProblem;

class ContextTimer;
class ManagerClient;
class ModemBinding;
class PendingCalls;
class ReportSetup;

class ModemManagerWatcher
{
public:
    // selector: empty for the first modem, else an index or an equipment identifier. The
    // report modes are the source's, set from the caller's thread.
    ModemManagerWatcher(ProfileSink *sink, const QString &selector, GCancellable *cancellable,
                        const std::atomic<int> *csMode, const std::atomic<int> *psMode);
    ~ModemManagerWatcher();
    ModemManagerWatcher(const ModemManagerWatcher &) = delete;
    ModemManagerWatcher &operator=(const ModemManagerWatcher &) = delete;

    void begin();
    // Lets go of everything; async calls still running finish (cancelled) in the context.
    void shutdown();
    int pendingCalls() const;
    // The state is read and published again soon (once, however often asked).
    void scheduleUpdate();

private:
    enum class Announced { None, Available, Ready, Down };

    void setProblem(SourceProblem::Kind kind, const QString &subject = QString(), const QString &detail = QString());
    // What the bound modem's state and set-up cost the user, if anything.
    SourceProblem modemProblem(int state) const;
    bool matches(MMObject *object) const;
    // Binds the wanted modem when none is bound: the lowest index that matches.
    void pickModem();
    void onObjectRemoved(GDBusObject *object);
    void bind(MMObject *object);
    void unbind(bool removed);
    void update();

    ProfileSink *const m_sink;
    const QString m_selector;
    const std::atomic<int> *const m_csMode;
    const std::atomic<int> *const m_psMode;

    std::unique_ptr<PendingCalls> m_calls;
    std::unique_ptr<ContextTimer> m_updateTimer;
    std::unique_ptr<ManagerClient> m_client;
    std::unique_ptr<ModemBinding> m_modem;
    std::unique_ptr<ReportSetup> m_setup;

    Announced m_announced = Announced::None;
    QJsonObject m_last;
    SourceProblem m_problem;
};

}
