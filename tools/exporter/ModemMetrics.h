// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What one scrape serves, made from what each modem's engine holds at that moment. Pure: no
// engine, no I/O; the fleet reads the modems, this turns the readings into metric families.

#include "SourceProblem.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <prometheus/metric_family.h>

#include <optional>
#include <vector>

namespace Exporter {

struct ModemReading
{
    QString label;  // the modem label: ModemManager's DeviceIdentifier, or the IMEI's hash
    QString source; // "modemmanager" or "at"
    bool ready = false;
    ZemoSim::SourceProblem problem;
    QJsonObject profile;
    double readSeconds = 0;
    double lastChangeSeconds = 0; // Unix time of the state's last change; 0 when none yet
};

struct ManagerReading
{
    bool up = false;
    QString reason; // why not, in one line
};

struct FleetReading
{
    std::vector<ModemReading> modems;
    std::optional<ManagerReading> manager; // only while ModemManager is watched
};

// One metric family, for --help and the README table.
struct MetricDescription
{
    QString name;
    QString labels;
    QString help;
};
std::vector<MetricDescription> metricDescriptions();

// The snake-case name of a problem kind: "not_answering", "port_missing", ...
QString reasonName(ZemoSim::SourceProblem::Kind kind);
// 27.007's registration status as a word: "home", "roaming", "searching", ...
QString registrationName(int status);

// Whether the modem's values count as current: its source has a complete state and nothing
// keeps it from the modem (a refused set-up only leaves some values unknown).
bool modemUp(const ModemReading &modem);

std::vector<prometheus::MetricFamily> metricFamilies(const FleetReading &fleet, bool exposeIdentity);

} // namespace Exporter
