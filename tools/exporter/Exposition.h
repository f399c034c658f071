// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Serves the fleet's metrics: to a scrape over HTTP (prometheus-cpp's pull exposer asks the
// collectable at each scrape), or as a file for node_exporter's textfile collector.

#include <prometheus/collectable.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Exporter {

class ModemFleet;

class FleetCollectable : public prometheus::Collectable
{
public:
    FleetCollectable(const ModemFleet &fleet, bool exposeIdentity);
    std::vector<prometheus::MetricFamily> Collect() const override;

private:
    const ModemFleet &m_fleet;
    const bool m_exposeIdentity;
};

// The exporter's own build, as an info metric.
prometheus::MetricFamily buildInfo();

// The text exposition format of the families.
std::string exposition(const std::vector<prometheus::MetricFamily> &families);

// Writes text to DIR/diagnosis.prom through a temporary file in DIR renamed into place, so a
// reader never sees half a file. False, with the reason, when it cannot.
bool writeTextfile(const QString &directory, const std::string &text, QString *error);

} // namespace Exporter
