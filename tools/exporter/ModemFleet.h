// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every modem the exporter serves, each on a device library engine of its own with its own
// source: the modems ModemManager lists, keyed by their DeviceIdentifier (a modem plugged in
// again under a new index keeps its engine, its label and so its series), and the AT ports of
// the command line. Changed from the main thread, read from any (the scrape's).

#include "ModemManagerList.h"
#include "ModemMetrics.h"

#include <ModemInstance.h>

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Exporter {

class ModemFleet
{
public:
    ModemFleet() = default;
    ~ModemFleet();
    ModemFleet(const ModemFleet &) = delete;
    ModemFleet &operator=(const ModemFleet &) = delete;

    // PORT as --modem at:PORT takes it: a device path or unix:SOCKET. False, with the reason, for
    // one the AT source refuses.
    bool addAtPort(const QString &port, QString *error);
    // ModemManager's modems now: new ones get an engine, gone ones lose theirs, one that came back
    // under a new index is followed there.
    void setManagedModems(const std::vector<ManagedModem> &modems);
    void setManagerState(bool up, const QString &reason);
    // Also watching ModemManager: its state is served.
    void watchManager()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watchingManager = true;
    }

    FleetReading read() const;
    int modemCount() const;

    // The modem label of an AT port's modem: a hash of its IMEI keyed with this machine's own
    // key (see machineKey()), no personal number.
    static QString imeiLabel(const QString &imei, const QByteArray &key);
    // The machine's id (/etc/machine-id): stable across reboots, so a label keyed with it stays
    // the same; empty where the machine has none.
    static QByteArray machineKey();

private:
    struct Modem
    {
        QString source;           // "modemmanager" or "at"
        QString deviceIdentifier; // ModemManager's modems
        int index = -1;
        QString port; // AT ports
        ZemoSim::ModemInstance instance;
        std::atomic<qint64> lastChangeMs{0};
        // The last IMEI label seen on an AT port, kept while the modem is away.
        mutable std::mutex labelMutex;
        mutable QString label;
    };
    std::shared_ptr<Modem> startModem(const QString &source, const QString &selector, QString *error);
    QString labelOf(const Modem &modem, const QJsonObject &profile) const;

    mutable std::mutex m_mutex;
    const QByteArray m_labelKey = machineKey();
    std::vector<std::shared_ptr<Modem>> m_modems;
    bool m_watchingManager = false;
    ManagerReading m_manager;
};

} // namespace Exporter
