// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtSession.h"

#include "AtPort.h"
#include "ProfileSource.h"
#include "ZemoSdk.h"

#include <QtGlobal>

namespace At {

namespace {

// +CME ERROR: 14, "SIM busy": the SIM is still initialising.
const int kCmeSimBusy = 14;

template <typename T, typename Parser>
std::optional<T> parsed(const AtResponse &r, Parser parse)
{
    T value{};
    if (r.ok() && parse(r.body, &value))
        return value;
    return std::nullopt;
}

} // namespace

AtSession::AtSession(const QString &target, ZemoSim::ProfileSink *sink, ReportModes *modes, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_sink(sink)
    , m_modes(modes)
    , m_port(new AtPort(target, this))
{
    m_commandTimer.setSingleShot(true);
    m_commandTimer.setInterval(kCommandTimeoutMs);
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(kPollIntervalMs);
    m_reopenTimer.setSingleShot(true);
    m_reopenTimer.setInterval(kReopenIntervalMs);
    connect(&m_commandTimer, &QTimer::timeout, this, &AtSession::commandTimedOut);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_inPass)
            m_passAgain = true;
        else
            beginPass();
    });
    connect(&m_reopenTimer, &QTimer::timeout, this, &AtSession::openPort);
    connect(m_port, &AtPort::opened, this, &AtSession::portOpened);
    connect(m_port, &AtPort::openFailed, this, [this](const QString &reason) {
        // The port's own problem kinds come with the port's error classification.
        m_sink->reportProblem(
            ZemoSim::SourceProblem::of(ZemoSim::SourceProblem::Kind::Other, m_target,
                                       QStringLiteral("cannot open the modem's AT port %1: %2").arg(m_target, reason)));
        m_reopenTimer.start();
    });
    connect(m_port, &AtPort::closed, this, [this] { portLost(ZEMO_EVENT_DEV_REMOVED); });
    connect(m_port, &AtPort::received, this, &AtSession::received);
}

AtSession::~AtSession()
{
    m_port->close();
}

void AtSession::start()
{
    openPort();
}

void AtSession::openPort()
{
    m_port->open();
}

void AtSession::portOpened()
{
    m_framer.reset();
    m_steps.clear();
    m_waiting = false;
    m_state = ModemState();
    m_needIdentity = true;
    m_inPass = true;
    m_passAgain = false;
    addInitSteps();
    addIdentitySteps();
    addStateSteps();
    m_needIdentity = false;
    sendNext();
}

// The port went away (6601) or the modem stopped answering (6603): nothing of it stays, and
// the port is opened again until the modem is back.
void AtSession::portLost(int event)
{
    m_commandTimer.stop();
    m_pollTimer.stop();
    m_steps.clear();
    m_waiting = false;
    m_inPass = false;
    m_current = Handler();
    m_framer.reset();
    m_port->close();
    if (m_announced) {
        m_published = QJsonObject();
        m_sink->publish(QJsonObject());
        m_sink->postEvent(event);
    }
    m_announced = false;
    m_ready = false;
    m_reopenTimer.start();
}

void AtSession::commandTimedOut()
{
    m_sink->reportProblem(ZemoSim::SourceProblem::of(ZemoSim::SourceProblem::Kind::NotAnswering, m_target,
                                                     QStringLiteral("the modem on %1 does not answer").arg(m_target)));
    portLost(ZEMO_EVENT_DEV_LOST);
}

void AtSession::received(const QByteArray &bytes)
{
    m_framer.feed(bytes);
    for (const QByteArray &line : m_framer.takeUnsolicited()) {
        if (!isRegistrationReport(line) || !m_ready)
            continue;
        if (m_inPass)
            m_passAgain = true;
        else
            beginPass();
    }
    while (m_waiting && m_framer.hasResponse()) {
        const AtResponse response = m_framer.takeResponse();
        m_commandTimer.stop();
        m_waiting = false;
        const Handler done = std::move(m_current);
        m_current = Handler();
        if (done)
            done(response);
        if (!m_port->isOpen())
            return; // the handler lost the modem
        sendNext();
    }
}

void AtSession::add(const QByteArray &command, Handler done)
{
    m_steps.append({command, std::move(done)});
}

void AtSession::addFirst(const QByteArray &command, Handler done)
{
    m_steps.prepend({command, std::move(done)});
}

void AtSession::sendNext()
{
    if (m_waiting)
        return;
    if (m_steps.isEmpty()) {
        if (m_inPass)
            passDone();
        return;
    }
    Step step = m_steps.takeFirst();
    m_current = std::move(step.done);
    m_waiting = true;
    m_framer.setPending(step.command);
    m_port->write(step.command + '\r');
    m_commandTimer.start();
}

void AtSession::addInitSteps()
{
    add("ATE0", [this](const AtResponse &) {
        // Any final result means a modem is answering.
        if (!m_announced) {
            m_announced = true;
            m_sink->reportProblem(ZemoSim::SourceProblem::none());
            m_sink->postEvent(ZEMO_EVENT_DEV_ARRIVAL);
        }
    });
    add("AT+CMEE=1");
    add("AT+CSCS=\"IRA\"");
    addReportModeSteps();
}

void AtSession::addReportModeSteps()
{
    int cs, ps;
    {
        std::lock_guard<std::mutex> lock(m_modes->mutex);
        cs = m_modes->cs;
        ps = m_modes->ps;
    }
    add("AT+CREG=" + QByteArray::number(cs));
    add("AT+CGREG=" + QByteArray::number(ps));
    add("AT+CEREG=" + QByteArray::number(ps));
    m_modesChanged = false;
}

void AtSession::addIdentitySteps()
{
    add("AT+CGMI", [this](const AtResponse &r) {
        m_state.manufacturer =
            parsed<QString>(r, [](const QByteArray &b, QString *t) { return parseIdentity(b, "+CGMI:", t); });
    });
    add("AT+CGMM", [this](const AtResponse &r) {
        m_state.model =
            parsed<QString>(r, [](const QByteArray &b, QString *t) { return parseIdentity(b, "+CGMM:", t); });
    });
    add("AT+CGMR", [this](const AtResponse &r) {
        m_state.revision =
            parsed<QString>(r, [](const QByteArray &b, QString *t) { return parseIdentity(b, "+CGMR:", t); });
    });
    add("AT+CGSN", [this](const AtResponse &r) {
        m_state.imei =
            parsed<QString>(r, [](const QByteArray &b, QString *t) { return parseIdentity(b, "+CGSN:", t); });
    });
    add("AT+GCAP", [this](const AtResponse &r) { m_state.productType = parsed<int>(r, parseGcap); });
    add("AT+CIMI", [this](const AtResponse &r) {
        m_state.imsi =
            parsed<QString>(r, [](const QByteArray &b, QString *t) { return parseIdentity(b, "+CIMI:", t); });
    });
    add("AT+CRSM=176,12258,0,0,10", [this](const AtResponse &r) {
        m_state.iccid = parsed<QString>(r, parseCrsmIccid);
        if (!m_state.iccid)
            addFirst("AT+CCID", [this](const AtResponse &c) { m_state.iccid = parsed<QString>(c, parseCcid); });
    });
    add("AT+CNUM", [this](const AtResponse &r) { m_state.ownNumbers = parsed<QStringList>(r, parseCnum); });
    add("AT+CSCA?", [this](const AtResponse &r) { m_state.smsc = parsed<QString>(r, parseCsca); });
    add("AT+CPMS?", [this](const AtResponse &r) { m_state.messageStorages = parsed<QList<StorageUse>>(r, parseCpms); });
    // Each phone book is read after selecting it; the SIM's is selected last, as modems start.
    const auto phonebook = [this](const char *storage, std::optional<StorageUse> ModemState::*into) {
        const QByteArray name(storage);
        add("AT+CPBS=\"" + name + '"', [this, name, into](const AtResponse &selected) {
            m_state.*into = std::nullopt;
            if (!selected.ok())
                return;
            addFirst("AT+CPBS?", [this, name, into](const AtResponse &r) {
                std::optional<StorageUse> use = parsed<StorageUse>(r, parseCpbs);
                if (use && use->storage.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    m_state.*into = use;
            });
        });
    };
    phonebook("ME", &ModemState::devicePhonebook);
    phonebook("SM", &ModemState::simPhonebook);
}

void AtSession::addStateSteps()
{
    add("AT+CPIN?", [this](const AtResponse &r) {
        const bool wasReady = m_state.pinCode && *m_state.pinCode == QLatin1String("READY");
        m_state.pinCode = parsed<QString>(r, parseCpin);
        m_state.simBusy = r.result == AtResponse::Result::CmeError && r.errorCode == kCmeSimBusy;
        // The SIM's values can be read only once it is unlocked.
        if (m_ready && !wasReady && m_state.pinCode && *m_state.pinCode == QLatin1String("READY"))
            m_needIdentity = true;
    });
    add("AT+CSQ", [this](const AtResponse &r) { m_state.csq = parsed<Csq>(r, parseCsq); });
    add("AT+CESQ", [this](const AtResponse &r) { m_state.cesq = parsed<Cesq>(r, parseCesq); });
    const auto registration = [this](const char *command, const char *prefix,
                                     std::optional<Registration> ModemState::*into) {
        add(command, [this, prefix, into](const AtResponse &r) {
            m_state.*into = parsed<Registration>(r, [prefix](const QByteArray &b, Registration *reg) {
                return parseRegistration(b, prefix, reg);
            });
        });
    };
    registration("AT+CREG?", "+CREG:", &ModemState::creg);
    registration("AT+CGREG?", "+CGREG:", &ModemState::cgreg);
    registration("AT+CEREG?", "+CEREG:", &ModemState::cereg);
    const auto operatorName = [this](int format, std::optional<Cops> ModemState::*into) {
        add("AT+COPS=3," + QByteArray::number(format), [this, format, into](const AtResponse &set) {
            m_state.*into = std::nullopt;
            addFirst("AT+COPS?", [this, format, into, formatSet = set.ok()](const AtResponse &r) {
                std::optional<Cops> cops = parsed<Cops>(r, parseCops);
                // An operator in another format than the one asked for is no name of this kind.
                if (cops && cops->format >= 0 && (!formatSet || cops->format != format)) {
                    cops->format = -1;
                    cops->oper.clear();
                }
                m_state.*into = cops;
            });
        });
    };
    operatorName(0, &ModemState::copsLong);
    operatorName(1, &ModemState::copsShort);
    add("AT+CGATT?", [this](const AtResponse &r) { m_state.attached = parsed<int>(r, parseCgatt); });
    add("AT+CGPADDR", [this](const AtResponse &r) {
        const std::optional<QList<PdpAddress>> addresses = parsed<QList<PdpAddress>>(r, parseCgpaddr);
        m_state.address = addresses ? activeAddress(*addresses) : std::nullopt;
        m_state.dns = std::nullopt;
        if (!m_state.address)
            return;
        const int cid = m_state.address->cid;
        addFirst("AT+CGCONTRDP=" + QByteArray::number(cid), [this, cid](const AtResponse &d) {
            m_state.dns =
                parsed<QString>(d, [cid](const QByteArray &b, QString *dns) { return parseCgcontrdpDns(b, cid, dns); });
        });
    });
    add("AT+CGDCONT?", [this](const AtResponse &r) { m_state.contexts = parsed<QList<PdpContext>>(r, parseCgdcont); });
}

void AtSession::beginPass()
{
    if (m_inPass || !m_port->isOpen() || !m_announced)
        return;
    m_inPass = true;
    m_passAgain = false;
    if (m_modesChanged)
        addReportModeSteps();
    if (m_needIdentity) {
        m_needIdentity = false;
        addIdentitySteps();
    }
    addStateSteps();
    m_pollTimer.start();
    sendNext();
}

void AtSession::passDone()
{
    m_inPass = false;
    if (!m_announced) {
        // Nothing answered ATE0 with a final result, yet every command ended: not a modem
        // we can read. Try again later.
        portLost(ZEMO_EVENT_DEV_LOST);
        return;
    }
    publishState();
    if (!m_ready) {
        m_ready = true;
        m_sink->postEvent(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH);
    }
    if (m_passAgain || m_modesChanged || m_needIdentity)
        beginPass();
    else if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

void AtSession::publishState()
{
    const QJsonObject profile = buildProfile(m_state);
    if (profile == m_published)
        return;
    QString error;
    if (!m_sink->publish(profile, &error)) {
        if (!m_publishFailed)
            qWarning("AT port %s: state not taken: %s", qPrintable(m_target), qPrintable(error));
        m_publishFailed = true;
        return;
    }
    m_published = profile;
}

void AtSession::reportModesChanged()
{
    m_modesChanged = true;
    if (!m_inPass)
        beginPass();
}

} // namespace At
