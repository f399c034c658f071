// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Exposition.h"

#include "ModemFleet.h"
#include "ModemMetrics.h"

#include <prometheus/text_serializer.h>

#include <QDir>
#include <QSaveFile>

#include <sstream>

namespace Exporter {

// Gathers the fleet's readings as Prometheus metric families and puts them into the text format.
// Collect() reads the fleet anew on each call, exposition() renders families to a string, and
// writeTextfile() stores such a string as a file in a given directory.
FleetCollectable::FleetCollectable(const ModemFleet &fleet, bool exposeIdentity)
    : m_fleet(fleet)
    , m_exposeIdentity(exposeIdentity)
{}

std::vector<prometheus::MetricFamily> FleetCollectable::Collect() const
{
    std::vector<prometheus::MetricFamily> families = metricFamilies(m_fleet.read(), m_exposeIdentity);
    // Added whatever the fleet returns, so the result has at least this family even with no
    // modems.
    families.push_back(buildInfo());
    return families;
}

prometheus::MetricFamily buildInfo()
{
    prometheus::MetricFamily family;
    family.name = "diagnosis_exporter_build_info";
    family.help = "1 for the exporter's version and the Qt it runs on";
    family.type = prometheus::MetricType::Gauge;
    prometheus::ClientMetric metric;
    // qVersion() gives the Qt library loaded at run time, while the exporter's version is fixed
    // when it is compiled.
    metric.label = {{"qt_version", qVersion()}, {"version", DIAG_EXPORTER_VERSION}};
    metric.gauge.value = 1;
    family.metric.push_back(metric);
    return family;
}

std::string exposition(const std::vector<prometheus::MetricFamily> &families)
{
    std::ostringstream out;
    prometheus::TextSerializer().Serialize(out, families);
    return out.str();
}

bool writeTextfile(const QString &directory, const std::string &text, QString *error)
{
    // QSaveFile writes beside the target and renames it into place on commit(). The collector
    // reads only *.prom, so the temporary name is never read.
    QSaveFile file(QDir(directory).filePath(QStringLiteral("diagnosis.prom")));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the previous diagnosis.prom in place.
    file.write(text.data(), qint64(text.size()));
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace Exporter
