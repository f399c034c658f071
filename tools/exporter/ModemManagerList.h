// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The modems ModemManager manages, as they come and go: each one's object index and its
// DeviceIdentifier (which stays the same when the modem is plugged in again). Runs in the main
// thread's GLib main context, which Qt's event loop iterates. No GLib header here.

#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _MMManager MMManager;

namespace Exporter {

struct ManagedModem
{
    int index = -1;           // the last part of /org/freedesktop/ModemManager1/Modem/N
    QString deviceIdentifier; // ModemManager's DeviceIdentifier
};

class ModemManagerList
{
public:
    struct Callbacks
    {
        std::function<void(const std::vector<ManagedModem> &)> modemsChanged;
        // up: ModemManager answers; otherwise reason says why not in one line.
        std::function<void(bool up, const QString &reason)> managerChanged;
    };

    explicit ModemManagerList(Callbacks callbacks);
    ~ModemManagerList();
    ModemManagerList(const ModemManagerList &) = delete;
    ModemManagerList &operator=(const ModemManagerList &) = delete;

    void start();

    // From the GLib callbacks of ModemManagerList.cpp.
    void busReady(GDBusConnection *bus, const QString &error);
    void managerReady(MMManager *manager, const QString &error);
    void publish();
    void fail(const QString &reason);
    GCancellable *cancellable() const { return m_cancellable; }

private:
    void connectBus();
    void drop();

    const Callbacks m_callbacks;
    GCancellable *m_cancellable = nullptr;
    GDBusConnection *m_bus = nullptr;
    MMManager *m_manager = nullptr;
    QTimer m_retry;
    // A modem without its identifier yet is looked at again shortly.
    QTimer m_rescan;
};

} // namespace Exporter
