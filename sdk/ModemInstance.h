// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A modem of its own beside the default one: an engine with its own profile, source, events and
// state listener. The ZEMO_* functions and the rest of ZemoSimulator.h keep answering for the
// default modem; a program that watches several modems at once (the metrics exporter) holds
// one ModemInstance per modem and reads each one's state as a profile.

#include "SourceProblem.h"
#include "ZemoSimulator.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

namespace Zemo {
class ModemEngine;
}

namespace ZemoSim {

class ZEMOSIM_EXPORT ModemInstance
{
public:
    ModemInstance();
    // Stops its source; the state listener is not called afterwards.
    ~ModemInstance();
    ModemInstance(const ModemInstance &) = delete;
    ModemInstance &operator=(const ModemInstance &) = delete;

    // As loadProfileData() and the live source functions of ZemoSimulator.h, for this modem.
    bool loadProfileData(const QByteArray &json, const QString &sourceName, QString *error = nullptr);
    bool useSource(const QString &modem, QString *error = nullptr);
    void stopSource();
    QString sourceDescription() const;
    SourceProblem sourceProblem() const;
    // Whether the source has its complete state now (it posted 6014, and no 6601 or 6603 since);
    // true without a live source.
    bool isReady() const;
    bool waitUntilReady(int timeoutMs);
    QJsonObject currentProfile() const;
    void setStateListener(std::function<void()> listener);

private:
    std::unique_ptr<Zemo::ModemEngine> m_engine;
};

} // namespace ZemoSim
