// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemFleet.h"

#include <ProfileSchema.h>

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

namespace Exporter {

// Keeps one engine per modem and turns them all into one sorted reading for a scrape. Modems enter
// through addAtPort() or setManagedModems(), which list them only once startModem() has got their
// source accepted. m_mutex guards the list and the manager's state and is held just to copy, sort
// out or replace them, not while engines start, stop or are read. Shared ownership lets read()
// finish with a modem that was removed meanwhile.
ModemFleet::~ModemFleet()
{
    // Declared outside the locked block, so the engines are destroyed after the mutex is released.
    std::vector<std::shared_ptr<Modem>> modems;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        modems.swap(m_modems);
    }
    // Each engine stops its source as it goes.
}

std::shared_ptr<ModemFleet::Modem> ModemFleet::startModem(const QString &source, const QString &selector,
                                                          QString *error)
{
    auto modem = std::make_shared<Modem>();
    modem->source = source;
    // The listener is stored inside the Modem it writes to: capturing the shared_ptr would make
    // the Modem own itself and never be freed.
    Modem *raw = modem.get();
    // Set before useSource(), so changes from the source's very start are stamped too. Relaxed
    // order is enough, as the time publishes no other data.
    modem->instance.setStateListener([raw] {
        raw->lastChangeMs.store(QDateTime::currentMSecsSinceEpoch(), std::memory_order_relaxed);
    });
    if (!modem->instance.useSource(selector, error))
        return nullptr;
    return modem;
}

bool ModemFleet::addAtPort(const QString &port, QString *error)
{
    std::shared_ptr<Modem> modem = startModem(QStringLiteral("at"), QStringLiteral("at:") + port, error);
    if (!modem)
        return false;
    // Filled in before the modem is listed, since labelOf() reads it without a lock.
    modem->port = port;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modems.push_back(std::move(modem));
    return true;
}

// Sorts modems by identifier under the lock, then acts on the result without it. Holding A at
// index 0 and B at 1, a list of A at 3 and C at 4 drops B, moves A to 3 and starts C.
void ModemFleet::setManagedModems(const std::vector<ManagedModem> &managed)
{
    std::vector<std::shared_ptr<Modem>> gone;
    std::vector<std::shared_ptr<Modem>> kept;
    std::vector<ManagedModem> added;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::shared_ptr<Modem> &modem : m_modems) {
            // AT modems are not in ModemManager's list, so their absence from it does not mean
            // they are gone.
            if (modem->source != QLatin1String("modemmanager")) {
                kept.push_back(modem);
                continue;
            }
            const auto it = std::find_if(managed.begin(), managed.end(), [&](const ManagedModem &m) {
                return m.deviceIdentifier == modem->deviceIdentifier;
            });
            (it == managed.end() ? gone : kept).push_back(modem);
        }
        for (const ManagedModem &m : managed) {
            const bool known = std::any_of(kept.begin(), kept.end(), [&](const std::shared_ptr<Modem> &modem) {
                return modem->deviceIdentifier == m.deviceIdentifier;
            });
            if (!known)
                added.push_back(m);
        }
        m_modems = kept;
    }
    // Outside the lock: stopping or starting a source may wait for its thread.
    gone.clear();
    for (const std::shared_ptr<Modem> &modem : kept) {
        if (modem->source != QLatin1String("modemmanager"))
            continue;
        // Finds an entry for sure: a ModemManager modem is in kept only if this same search
        // succeeded above.
        const auto it = std::find_if(managed.begin(), managed.end(), [&](const ManagedModem &m) {
            return m.deviceIdentifier == modem->deviceIdentifier;
        });
        if (it->index != modem->index) {
            // Plugged in again: ModemManager gave it a new index.
            QString error;
            // The index changes only on success, so after a failure the next list still differs
            // and the move is tried again.
            if (modem->instance.useSource(QStringLiteral("modemmanager:%1").arg(it->index), &error))
                modem->index = it->index;
            else
                qWarning("diagnosis-exporter: %s", qPrintable(error));
        }
    }
    for (const ManagedModem &m : added) {
        QString error;
        std::shared_ptr<Modem> modem =
            startModem(QStringLiteral("modemmanager"), QStringLiteral("modemmanager:%1").arg(m.index), &error);
        if (!modem) {
            qWarning("diagnosis-exporter: %s", qPrintable(error));
            continue;
        }
        modem->deviceIdentifier = m.deviceIdentifier;
        modem->index = m.index;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_modems.push_back(std::move(modem));
    }
}

void ModemFleet::setManagerState(bool up, const QString &reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_manager.up = up;
    m_manager.reason = reason;
}

QString ModemFleet::imeiLabel(const QString &imei, const QByteArray &key)
{
    // An IMEI has few enough possible values that its plain hash can be searched in a second;
    // keyed with a secret of the machine's, the label tells nothing without that secret.
    const QByteArray hash = QMessageAuthenticationCode::hash(imei.toLatin1(), key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("imei-") + QString::fromLatin1(hash.left(16));
}

QByteArray ModemFleet::machineKey()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray id = file.read(64).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return QByteArray();
}

// The port's label is returned but not stored, so the first IMEI read replaces it. From then on
// the stored IMEI label is used even when a profile lacks the IMEI.
QString ModemFleet::labelOf(const Modem &modem, const QJsonObject &profile) const
{
    if (modem.source == QLatin1String("modemmanager"))
        return modem.deviceIdentifier;
    const QString imei = profile.value(QLatin1String(Schema::Key::DevSrv_GetImeiInfo))
                             .toObject()
                             .value(QLatin1String(Schema::Field::imei))
                             .toString();
    // Concurrent reads of the same modem may both get here and write the label.
    std::lock_guard<std::mutex> lock(modem.labelMutex);
    if (!imei.isEmpty())
        modem.label = imeiLabel(imei, m_labelKey);
    if (modem.label.isEmpty()) {
        // No IMEI read yet on this port: a label of the port's, no personal number either.
        const QByteArray hash = QCryptographicHash::hash(modem.port.toUtf8(), QCryptographicHash::Sha256).toHex();
        return QStringLiteral("port-") + QString::fromLatin1(hash.left(16));
    }
    return modem.label;
}

FleetReading ModemFleet::read() const
{
    // Copying the pointers keeps the modems alive while they are read without the lock.
    std::vector<std::shared_ptr<Modem>> modems;
    FleetReading reading;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        modems = m_modems;
        if (m_watchingManager)
            reading.manager = m_manager;
    }
    for (const std::shared_ptr<Modem> &modem : modems) {
        QElapsedTimer timer;
        timer.start();
        ModemReading r;
        r.source = modem->source;
        r.ready = modem->instance.isReady();
        r.problem = modem->instance.sourceProblem();
        r.profile = modem->instance.currentProfile();
        // Stops before labelOf(), so hashing is not counted: 2,500,000 ns gives 0.0025 s.
        r.readSeconds = double(timer.nsecsElapsed()) / 1e9;
        r.label = labelOf(*modem, r.profile);
        r.lastChangeSeconds = double(modem->lastChangeMs.load(std::memory_order_relaxed)) / 1000.0;
        reading.modems.push_back(std::move(r));
    }
    std::sort(reading.modems.begin(), reading.modems.end(),
              [](const ModemReading &a, const ModemReading &b) { return a.label < b.label; });
    return reading;
}

int ModemFleet::modemCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_modems.size());
}

} // namespace Exporter
