// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A live source on ModemManager: one modem object on the system bus, read with libmm-glib on a
// thread of the source's own that runs its own GLib main context. Registered as the kind
// "modemmanager" ("modemmanager" = the first modem, "modemmanager:N" = index N or that IMEI).

#include "ProfileSource.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GCancellable GCancellable;

namespace Mm {

using ZemoSim::ProfileSink;
using ZemoSim::ProfileSource;
using ZemoSim::SourceProblem;

class ModemManagerWatcher;

class ModemManagerSource : public ProfileSource
{
public:
    // selector: empty for the first modem, else a modem index or an equipment identifier.
    explicit ModemManagerSource(const QString &selector);
    ~ModemManagerSource() override;

    bool start(ProfileSink *sink, QString *error) override;
    void stop() override;
    void setRegReport(bool packetSwitched, int mode) override;
    QString description() const override;

private:
    void run(ProfileSink *sink);

    const QString m_selector;
    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
    GCancellable *m_cancellable = nullptr;
    std::thread m_thread;
    // Only touched on the thread; the pointer itself is guarded by the thread's lifetime.
    ModemManagerWatcher *m_watcher = nullptr;
    std::atomic<int> m_csMode{2};
    std::atomic<int> m_psMode{2};
};

// The source kind "modemmanager": argument is empty (the first modem), an index, an IMEI, an
// ESN or a MEID.
std::unique_ptr<ProfileSource> createModemManagerSource(const QString &argument, QString *error);

}
