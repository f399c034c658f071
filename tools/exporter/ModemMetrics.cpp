// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemMetrics.h"

#include "SignalRows.h"

#include <ProfileSchema.h>
#include <RadioTechnology.h>
#include <ValueCatalogue.h>

#include <QJsonArray>

#include <map>

namespace Exporter {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;
using Kind = ZemoSim::SourceProblem::Kind;

namespace {

namespace Key = Schema::Key;
namespace Field = Schema::Field;

// Turns a reading of the fleet into Prometheus gauge families, and describes those metrics for
// their help texts. metricFamilies() walks the modems, takes labels and values from each JSON
// profile through small lookup helpers, and hands each sample to Families, which groups them by
// metric name. metricDescriptions() uses the same name constants and signal rows, so samples and
// help texts meet by name. What a modem does not report becomes an empty label or a missing
// sample, not a made-up number.
const char *const kUp = "modem_up";
const char *const kProblem = "modem_problem";
const char *const kNetwork = "modem_network_info";
const char *const kDevice = "modem_device_info";
const char *const kIdentity = "modem_identity_info";
const char *const kReadDuration = "modem_read_duration_seconds";
const char *const kLastChange = "modem_last_change_timestamp_seconds";
const char *const kManagerUp = "diagnosis_exporter_modemmanager_up";

// A missing entry, a failed one and an empty one all come back as an empty object, so callers need
// just one check. An entry without a result field counts as successful, because the default is 0.
QJsonObject entryOf(const QJsonObject &profile, const char *key)
{
    const QJsonObject entry = profile.value(QLatin1String(key)).toObject();
    // A function that failed reports nothing, whatever its entry still lists.
    if (entry.value(QLatin1String(Field::result)).toDouble(0) != 0)
        return QJsonObject();
    return entry;
}

// Gives an empty string when the entry failed, the field is missing or its value is not a string.
// Prometheus treats an empty label value like an absent label.
QString textOf(const QJsonObject &profile, const char *key, const char *field)
{
    return entryOf(profile, key).value(QLatin1String(field)).toString();
}

// Keeps a missing value apart from a real 0, which matters for codes where 0 has a meaning of its
// own.
std::optional<int> integerOf(const QJsonObject &profile, const char *key, const char *field)
{
    const QJsonValue value = entryOf(profile, key).value(QLatin1String(field));
    if (!value.isDouble())
        return std::nullopt;
    return value.toInt();
}

// Both inputs may be missing: an unknown product type and an access technology of -1 stand in for
// them, and Radio decides what to make of the pair.
Radio::Technology technologyOf(const QJsonObject &profile)
{
    const std::optional<int> act = integerOf(profile, Key::NetSrv_GetCurPlmn, Field::act);
    return Radio::technologyOf(
        integerOf(profile, Key::DevSrv_GetProductType, Field::type).value_or(Radio::ProductUnknown), act.value_or(-1));
}

struct NetworkLabels
{
    QString registration;
    QString technology;
    QString operatorName;
    QString area;
    QString cell;
    // Set from registration, technology and operator only; an area or a cell alone does not make a
    // network sample.
    bool any = false;
};

// Registration, area and cell are taken from one and the same entry, so a sample does not mix the
// cell of one domain with the state of another. Technology and operator are worked out separately
// and stay filled in even when no registration is reported.
NetworkLabels networkOf(const QJsonObject &profile)
{
    NetworkLabels labels;
    const Radio::Technology technology = technologyOf(profile);
    labels.technology = Radio::technologyName(technology);
    // The long operator name is preferred; the short one fills in when it is empty.
    labels.operatorName = textOf(profile, Key::NetSrv_GetCurPlmn, Field::longName);
    if (labels.operatorName.isEmpty())
        labels.operatorName = textOf(profile, Key::NetSrv_GetCurPlmn, Field::shortName);
    // On standalone 5G the registration and the cell are the 5G ones.
    const QJsonObject nr = entryOf(profile, Key::NetSrv_GetNrRegState);
    // Without a usable 5G entry, even standalone 5G falls through to the older registrations
    // below. With one, there is no such fallback: a missing status leaves the registration empty.
    if (technology == Radio::Technology::NrSa && !nr.isEmpty()) {
        if (nr.value(QLatin1String(Field::status)).isDouble())
            labels.registration = registrationName(nr.value(QLatin1String(Field::status)).toInt());
        // With the digits of their bit widths, leading zeros kept.
        labels.area =
            Schema::hexText(Schema::row(Schema::ValueId::NrTac), nr.value(QLatin1String(Field::tac)).toDouble(-1));
        labels.cell =
            Schema::hexText(Schema::row(Schema::ValueId::NrCellId), nr.value(QLatin1String(Field::nci)).toDouble(-1));
    } else {
        // The packet-switched registration first: it is the one a data modem lives on.
        for (const char *key : {Key::NetSrv_GetPSRegState, Key::NetSrv_GetCSRegState}) {
            const QJsonObject reg = entryOf(profile, key);
            // Only a missing status moves on to the circuit-switched entry. A packet-switched
            // status of 0 is an answer, so it gives not_registered even if the circuit-switched
            // side says 1, home.
            if (reg.isEmpty() || !reg.value(QLatin1String(Field::status)).isDouble())
                continue;
            labels.registration = registrationName(reg.value(QLatin1String(Field::status)).toInt());
            labels.area = reg.value(QLatin1String(Field::lac)).toString();
            labels.cell = reg.value(QLatin1String(Field::ci)).toString();
            break;
        }
    }
    labels.any = !labels.registration.isEmpty() || !labels.technology.isEmpty() || !labels.operatorName.isEmpty();
    return labels;
}

ClientMetric::Label label(const char *name, const QString &value)
{
    // toStdString() encodes as UTF-8, which Prometheus label values require, so operator names
    // outside ASCII survive.
    return {name, value.toStdString()};
}

ClientMetric gauge(std::vector<ClientMetric::Label> labels, double value)
{
    ClientMetric metric;
    metric.label = std::move(labels);
    metric.gauge.value = value;
    return metric;
}

// Collects samples that arrive modem by modem and groups them by metric, since a family must
// appear once with all its samples together. Two modems that each add modem_up give one family
// with two samples. Families keep the order in which their names were first added.
class Families
{
public:
    Families()
    {
        for (const MetricDescription &d : metricDescriptions())
            m_help.emplace(d.name.toStdString(), d.help.toStdString());
    }
    void add(const std::string &name, ClientMetric metric)
    {
        auto it = m_index.find(name);
        if (it == m_index.end()) {
            MetricFamily family;
            family.name = name;
            // Looking up a name without a description inserts an empty help text and does not
            // fail.
            family.help = m_help[name];
            family.type = MetricType::Gauge;
            m_families.push_back(std::move(family));
            // The index stores a position and not a pointer, because push_back() may move the
            // families in memory. The first family gets 0, the second 1.
            it = m_index.emplace(name, m_families.size() - 1).first;
        }
        m_families[it->second].metric.push_back(std::move(metric));
    }
    // Empties the collection but leaves m_index with its old positions, so add() must not be
    // called afterwards.
    std::vector<MetricFamily> take() { return std::move(m_families); }

private:
    std::map<std::string, std::string> m_help;
    std::map<std::string, std::size_t> m_index;
    std::vector<MetricFamily> m_families;
};

} // namespace

// Besides listing the metrics, this supplies the help texts that Families looks up by name, so a
// new metric needs a row here. Signal metrics get theirs from signalRows(), the same table
// metricFamilies() reads, and need no row of their own.
std::vector<MetricDescription> metricDescriptions()
{
    std::vector<MetricDescription> rows = {
        {QLatin1String(kUp), QStringLiteral("modem"),
         QStringLiteral("1 while the modem's values are current, 0 while its source has no complete state")},
        {QLatin1String(kProblem), QStringLiteral("modem, reason"),
         QStringLiteral("1 for what keeps the source from its modem (no_modem, port_missing, not_answering, "
                        "modem_disabled, service_not_running, setup_refused, initialising, ...); absent without one")},
        {QLatin1String(kNetwork), QStringLiteral("modem, registration, technology, operator, area, cell"),
         QStringLiteral("1 for the network the modem is on: registration state, radio technology, operator, "
                        "location or tracking area and cell (hexadecimal)")},
        {QLatin1String(kDevice), QStringLiteral("modem, source, manufacturer, model, firmware"),
         QStringLiteral("1 for the modem's make, model and firmware")},
        {QLatin1String(kIdentity), QStringLiteral("modem, imei, imsi, iccid, number"),
         QStringLiteral("1 for the modem's and the SIM's identity (only with --expose-identity)")},
    };
    for (const SignalRow &row : signalRows())
        rows.push_back({row.metric, QStringLiteral("modem"),
                        QStringLiteral("%1 in %2 (absent while the modem reports none)").arg(row.label, row.unit)});
    rows.push_back({QLatin1String(kReadDuration), QStringLiteral("modem"),
                    QStringLiteral("Seconds this scrape took to read the modem's state")});
    rows.push_back({QLatin1String(kLastChange), QStringLiteral("modem"),
                    QStringLiteral("Unix time of the last change of the modem's state")});
    rows.push_back({QLatin1String(kManagerUp), QStringLiteral("reason"),
                    QStringLiteral("1 while ModemManager answers on the system bus; 0 with the reason")});
    return rows;
}

// The names become values of the reason label, so changing one breaks queries and alerts that
// select it. The switch has no default, which lets a compiler warn when a new kind is not handled;
// the return after it covers values outside the enumeration.
QString reasonName(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return QStringLiteral("none");
    case Kind::NoModem:
        return QStringLiteral("no_modem");
    case Kind::PortMissing:
        return QStringLiteral("port_missing");
    case Kind::PermissionDenied:
        return QStringLiteral("permission_denied");
    case Kind::PortBusy:
        return QStringLiteral("port_busy");
    case Kind::NotSerialPort:
        return QStringLiteral("not_serial_port");
    case Kind::NotAnswering:
        return QStringLiteral("not_answering");
    case Kind::ModemDisabled:
        return QStringLiteral("modem_disabled");
    case Kind::ServiceNotRunning:
        return QStringLiteral("service_not_running");
    case Kind::AccessRefused:
        return QStringLiteral("access_refused");
    case Kind::UnknownModem:
        return QStringLiteral("unknown_modem");
    case Kind::SetupRefused:
        return QStringLiteral("setup_refused");
    case Kind::Other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

// The status is the index into the table, so the order of the names must not change: 1 gives home,
// 5 gives roaming, 11 gives attached_rlos.
QString registrationName(int status)
{
    // 3GPP TS 27.007 +CREG/+CGREG/+CEREG/+C5GREG <stat>.
    static const char *const names[] = {"not_registered",
                                        "home",
                                        "searching",
                                        "denied",
                                        "unknown",
                                        "roaming",
                                        "home_sms_only",
                                        "roaming_sms_only",
                                        "emergency_only",
                                        "home_csfb_not_preferred",
                                        "roaming_csfb_not_preferred",
                                        "attached_rlos"};
    // Codes outside the table, such as -1 or 12, share the name of code 4. The cast keeps the
    // comparison signed.
    if (status < 0 || status >= int(std::size(names)))
        return QStringLiteral("unknown");
    return QLatin1String(names[status]);
}

// A refused setup still counts as up, as long as the modem is ready. Such a modem serves its
// values and shows modem_up 1 next to modem_problem with reason setup_refused.
bool modemUp(const ModemReading &modem)
{
    return modem.ready && (modem.problem.isNone() || modem.problem.kind == Kind::SetupRefused);
}

// Samples about the reading itself come first and are added for down modems too, except that a
// change time needs a change; those taken from the profile follow only for modems that are up. The
// order of the calls also sets the order of the families in the output.
std::vector<MetricFamily> metricFamilies(const FleetReading &fleet, bool exposeIdentity)
{
    Families families;
    for (const ModemReading &modem : fleet.modems) {
        // The same label goes on each of the modem's samples, so queries can join its values with
        // its device or network information.
        const ClientMetric::Label who = label("modem", modem.label);
        const bool up = modemUp(modem);
        families.add(kUp, gauge({who}, up ? 1 : 0));
        if (!modem.problem.isNone())
            families.add(kProblem, gauge({who, label("reason", reasonName(modem.problem.kind))}, 1));
        else if (!modem.ready)
            families.add(kProblem, gauge({who, label("reason", QStringLiteral("initialising"))}, 1));
        families.add(kReadDuration, gauge({who}, modem.readSeconds));
        // 0 means that no change has been stamped yet; served as it is, it would read as 1970.
        if (modem.lastChangeSeconds > 0)
            families.add(kLastChange, gauge({who}, modem.lastChangeSeconds));
        // A modem that is not current serves none of its values: a stale one would read as now.
        if (!up)
            continue;
        const QJsonObject &profile = modem.profile;
        families.add(kDevice,
                     gauge({who, label("source", modem.source),
                            label("manufacturer", textOf(profile, Key::DevSrv_GetCustomizeName, Field::name)),
                            label("model", textOf(profile, Key::DevSrv_GetDeviceName, Field::name)),
                            label("firmware", textOf(profile, Key::DevSrv_GetFirmwareVersion, Field::firmware))},
                           1));
        // A modem that is up but reports no network gets no network sample, rather than one with
        // empty labels.
        const NetworkLabels network = networkOf(profile);
        if (network.any)
            families.add(kNetwork,
                         gauge({who, label("registration", network.registration),
                                label("technology", network.technology), label("operator", network.operatorName),
                                label("area", network.area), label("cell", network.cell)},
                               1));
        for (const SignalRow &row : signalRows()) {
            // Tests whether there is a value, not whether it differs from zero, so a reading of 0
            // is served.
            if (const std::optional<double> value = signalValue(row, profile))
                families.add(row.metric.toStdString(), gauge({who}, *value));
        }
        // These are the plain numbers, unlike the hashed modem label, so they are added only on
        // request.
        if (exposeIdentity)
            families.add(kIdentity,
                         gauge({who, label("imei", textOf(profile, Key::DevSrv_GetImeiInfo, Field::imei)),
                                label("imsi", textOf(profile, Key::DevSrv_GetImsiInfo, Field::imsi)),
                                label("iccid", textOf(profile, Key::NetSrv_GetEFFile, Field::iccid)),
                                label("number", textOf(profile, Key::DevSrv_ReadUserNumItem, Field::number))},
                               1));
    }
    // Unset when ModemManager is not being watched, and then the metric is left out instead of
    // showing 0.
    if (fleet.manager) {
        std::vector<ClientMetric::Label> labels;
        // The reason is a label only while the manager is down, so up and down are separate
        // series: a 1 without labels, or a 0 with the reason.
        if (!fleet.manager->up)
            labels.push_back(label("reason", fleet.manager->reason));
        families.add(kManagerUp, gauge(labels, fleet.manager->up ? 1 : 0));
    }
    return families.take();
}

} // namespace Exporter
