// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtSession.h"

#include "AtPort.h"
#include "ProfileSource.h"
#include "ZemoSdk.h"

#include <QtGlobal>

#include <algorithm>

namespace At {

namespace {

// The last command of every pass: the IMEI again, compared with the one the state belongs to.
const QByteArray kIdentityCheck = "AT+CGSN";

// Between ATE0 and the rest of Init: a modem in step answers a bare OK.
const QByteArray kSyncCommand = "AT";

// Commands whose reply is a text that may come without the command's prefix.
const char *const kTextCommands[] = {"AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN", "AT+CIMI", "AT+CCID"};

// Set commands of the table that answer with nothing but their final result.
const char *const kSelectors[] = {"AT+CPBS=", "AT+COPS=3,"};

template <size_t N>
bool startsWithAny(const QByteArray &command, const char *const (&prefixes)[N])
{
    return std::any_of(prefixes, prefixes + N, [&command](const char *prefix) { return command.startsWith(prefix); });
}

bool pinReady(const ModemState &state)
{
    return state.pinCode && *state.pinCode == QLatin1String("READY");
}

enum class Fit { InStep, Doubtful, OutOfStep };

// What a reply in step with its command looks like; anything else belongs to another command.
// A command the table gives no reader, and a selector, answer with no information line; a
// command with a reply prefix answers with lines of that prefix only; a text reply (which may
// come bare) is one line, and more are doubtful (a stray line before the text).
Fit replyFit(const Command &command, const AtResponse &response)
{
    const QByteArray &text = command.text;
    if (!command.read || startsWithAny(text, kSelectors))
        return response.body.isEmpty() ? Fit::InStep : Fit::OutOfStep;
    if (!response.ok() || response.body.isEmpty())
        return Fit::InStep;
    const QByteArray &body = response.body;
    if (startsWithAny(text, kTextCommands))
        return body.contains('\n') ? Fit::Doubtful : Fit::InStep;
    const QList<QByteArray> prefixes = replyPrefixes(text);
    if (prefixes.isEmpty())
        return Fit::InStep;
    // Each line, as the body holds it, by position.
    for (int start = 0; start <= body.size();) {
        int stop = body.indexOf('\n', start);
        if (stop < 0)
            stop = int(body.size());
        const bool own = std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QByteArray &prefix) {
            return stop - start >= prefix.size()
                   && qstrnicmp(body.constData() + start, prefix.constData(), uint(prefix.size())) == 0;
        });
        if (!own)
            return Fit::OutOfStep; // a line of no command: another command's text reply
        start = stop + 1;
    }
    return Fit::InStep;
}

} // namespace

AtSession::AtSession(const QString &target, ZemoSim::ProfileSink *sink, ReportModes *modes, QObject *parent)
    : AtSession(new AtPort(target), Timing(), sink, modes, parent)
{}

AtSession::AtSession(AtPort *port, const Timing &timing, ZemoSim::ProfileSink *sink, ReportModes *modes,
                     QObject *parent)
    : QObject(parent)
    , m_target(port->target())
    , m_timing(timing)
    , m_sink(sink)
    , m_modes(modes)
    , m_port(port)
{
    m_port->setParent(this);
    // A coarse timer may fire up to 5 % early: a modem answering just within the timeout
    // would be dropped.
    m_commandTimer.setTimerType(Qt::PreciseTimer);
    m_commandTimer.setSingleShot(true);
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(m_timing.pollIntervalMs);
    m_reopenTimer.setSingleShot(true);
    m_reopenTimer.setInterval(m_timing.reopenIntervalMs);
    m_spacingTimer.setSingleShot(true);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(m_timing.settleQuietMs);
    connect(&m_commandTimer, &QTimer::timeout, this, &AtSession::commandTimedOut);
    connect(&m_pollTimer, &QTimer::timeout, this, &AtSession::requestPass);
    connect(&m_spacingTimer, &QTimer::timeout, this, &AtSession::requestPass);
    connect(&m_settleTimer, &QTimer::timeout, this, &AtSession::settled);
    connect(&m_reopenTimer, &QTimer::timeout, this, &AtSession::openPort);
    connect(m_port, &AtPort::opened, this, &AtSession::portOpened);
    connect(m_port, &AtPort::openFailed, this, [this](const ZemoSim::SourceProblem &problem) {
        report(problem);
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

// A port that keeps failing the same way is said once, not every second.
void AtSession::report(const ZemoSim::SourceProblem &problem)
{
    if (problem == m_problem && !problem.isNone())
        return;
    m_problem = problem;
    m_sink->reportProblem(problem);
}

ModemState AtSession::freshState() const
{
    ModemState state;
    const int number = AtPort::portNumber(m_target);
    if (number >= 0)
        state.applicationPort = std::make_pair(number, AtPort::displayName(m_target));
    return state;
}

void AtSession::portOpened()
{
    m_state = freshState();
    m_needIdentity = true;
    m_droppedPasses = 0;
    resynchronise();
}

// The port went away (6601) or the modem stopped answering (6603): nothing of it stays, and
// the port is opened again until the modem is back.
void AtSession::portLost(int event)
{
    m_commandTimer.stop();
    m_pollTimer.stop();
    m_spacingTimer.stop();
    m_settleTimer.stop();
    m_queue.clear();
    m_laterInPass.clear();
    m_firstPageDue = false;
    m_current = Command();
    m_checkPending = false;
    m_checkingIdentity = false;
    m_waiting = false;
    m_settling = false;
    m_inPass = false;
    m_framer.reset();
    m_port->close();
    if (m_announced) {
        m_published = QJsonObject();
        m_sink->publish(QJsonObject());
        m_sink->postEvent(event);
    }
    m_announced = false;
    m_ready = false;
    m_droppedPasses = 0;
    m_reopenTimer.start();
}

void AtSession::commandTimedOut()
{
    const qint64 elapsed = m_commandClock.elapsed();
    if (elapsed < m_timing.commandTimeoutMs) {
        m_commandTimer.start(int(m_timing.commandTimeoutMs - elapsed));
        return;
    }
    report(ZemoSim::SourceProblem::of(ZemoSim::SourceProblem::Kind::NotAnswering, m_target,
                                      QStringLiteral("the modem on %1 does not answer").arg(m_target)));
    portLost(ZEMO_EVENT_DEV_LOST);
}

// A reply that came after its command timed out, or one the modem had queued, would be taken
// as the next command's: everything on the line is dropped until it has been quiet a while,
// then the pass starts over with the modem told again how to answer.
void AtSession::resynchronise()
{
    m_commandTimer.stop();
    m_pollTimer.stop();
    m_spacingTimer.stop();
    m_queue.clear();
    m_laterInPass.clear();
    m_firstPageDue = false;
    m_current = Command();
    m_checkPending = false;
    m_checkingIdentity = false;
    m_waiting = false;
    m_inPass = false;
    m_port->discardInput();
    m_framer.reset();
    m_settling = true;
    m_settleClock.start();
    m_settleTimer.start();
}

void AtSession::settled()
{
    m_settling = false;
    m_framer.reset();
    beginPass(true);
}

void AtSession::outOfStep()
{
    m_state = m_stateBefore;
    if (m_passReadsIdentity)
        m_needIdentity = true;
    if (++m_droppedPasses > kMaxDroppedPasses) {
        report(ZemoSim::SourceProblem::of(ZemoSim::SourceProblem::Kind::NotAnswering, m_target,
                                          QStringLiteral("the modem on %1 does not answer in step").arg(m_target)));
        portLost(ZEMO_EVENT_DEV_LOST);
        return;
    }
    resynchronise();
}

// A reply that cannot be what was asked for (an identity that is none, a bare OK where a line
// belongs) is most likely another command's; one the modem keeps sending after the line was
// synchronised twice is its own, and the value stays unknown.
void AtSession::doubtfulReply()
{
    if (m_droppedPasses < 2)
        outOfStep();
}

// The identity check met another modem behind the same port: the old one went away.
void AtSession::modemReplaced()
{
    if (m_announced) {
        m_published = QJsonObject();
        m_sink->publish(QJsonObject());
        m_sink->postEvent(ZEMO_EVENT_DEV_REMOVED);
    }
    m_announced = false;
    m_ready = false;
    m_state = freshState();
    m_needIdentity = true;
    m_droppedPasses = 0;
    resynchronise();
}

void AtSession::received(const QByteArray &bytes)
{
    if (m_settling) {
        // Still the old conversation: the quiet time starts again, up to its bound.
        if (m_settleClock.elapsed() < m_timing.settleMaxMs)
            m_settleTimer.start();
        return;
    }
    m_framer.feed(bytes);
    for (const QByteArray &line : m_framer.takeUnsolicited()) {
        if (isRegistrationReport(line) && m_ready)
            requestPass();
    }
    while (m_waiting && m_framer.hasResponse()) {
        m_commandTimer.stop();
        m_waiting = false;
        replied(m_framer.takeResponse());
        if (!m_port->isOpen() || m_settling)
            return; // the reply lost the modem, or found the pass out of step
        sendNext();
    }
}

void AtSession::replied(const AtResponse &response)
{
    const Command command = m_current;
    m_current = Command();
    if (m_checkingIdentity) {
        m_checkingIdentity = false;
        checkIdentity(response);
        return;
    }
    const Fit fit = replyFit(command, response);
    if (fit == Fit::OutOfStep) {
        outOfStep();
        return;
    }
    if (fit == Fit::Doubtful) {
        doubtfulReply();
        if (m_settling)
            return;
    }
    if (!m_announced) {
        // Any final result to ATE0 means a modem is answering.
        m_announced = true;
        report(ZemoSim::SourceProblem::none());
        m_sink->postEvent(ZEMO_EVENT_DEV_ARRIVAL);
    }
    const bool wasReady = pinReady(m_state);
    if (!m_queue.done(command, response, m_state)) {
        doubtfulReply();
        if (m_settling)
            return;
    }
    // The SIM's values can be read only once it is unlocked.
    if (m_ready && !wasReady && pinReady(m_state))
        m_needIdentity = true;
}

// The IMEI read again: another one is another modem behind the same port.
void AtSession::checkIdentity(const AtResponse &response)
{
    if (!response.ok() || !m_state.imei)
        return;
    QString imei;
    if (!parseImei(response.body, &imei))
        doubtfulReply();
    else if (imei != *m_state.imei)
        modemReplaced();
}

void AtSession::sendNext()
{
    if (m_waiting || m_settling)
        return;
    if (m_queue.isEmpty() && !m_laterInPass.isEmpty()) {
        // The first page is answered: the window may open on it while the rest is read.
        if (m_firstPageDue)
            publishState(false);
        m_firstPageDue = false;
        m_queue.append(m_laterInPass);
        m_laterInPass.clear();
    }
    if (m_queue.isEmpty()) {
        if (!m_inPass)
            return;
        if (m_checkPending) {
            m_checkPending = false;
            m_checkingIdentity = true;
            m_current = Command{kIdentityCheck, nullptr, "imei (compared)"};
        } else {
            passDone();
            return;
        }
    } else {
        m_current = m_queue.take();
    }
    m_waiting = true;
    m_framer.setPending(m_current.text);
    m_port->write(m_current.text + '\r');
    m_commandClock.start();
    m_commandTimer.start(m_timing.commandTimeoutMs);
}

QList<Command> AtSession::reportModes()
{
    int cs, ps;
    {
        std::lock_guard<std::mutex> lock(m_modes->mutex);
        cs = m_modes->cs;
        ps = m_modes->ps;
    }
    // Made again only when a mode changed, not on every synchronisation.
    if (m_modeCommands.isEmpty() || cs != m_modeCommandsCs || ps != m_modeCommandsPs) {
        m_modeCommands = reportModeCommands(cs, ps);
        m_modeCommandsCs = cs;
        m_modeCommandsPs = ps;
    }
    m_modesChanged = false;
    return m_modeCommands;
}

void AtSession::requestPass()
{
    if (m_inPass || m_settling) {
        m_passAgain = true;
        return;
    }
    if (!m_port->isOpen() || !m_announced)
        return;
    const qint64 since = m_passClock.isValid() ? m_passClock.elapsed() : qint64(m_timing.minPassSpacingMs);
    if (since < m_timing.minPassSpacingMs) {
        if (!m_spacingTimer.isActive())
            m_spacingTimer.start(int(m_timing.minPassSpacingMs - since));
        return;
    }
    beginPass();
}

void AtSession::beginPass(bool synchronise)
{
    if (m_inPass || m_settling || !m_port->isOpen() || (!synchronise && !m_announced))
        return;
    m_spacingTimer.stop();
    m_inPass = true;
    m_passAgain = false;
    m_stateBefore = m_state;
    m_queue.clear();
    m_laterInPass.clear();
    // The table's phases do not change: made once, not on every pass.
    static const QList<Command> init = [] {
        // ATE0 first (so that no echo follows), then AT: a reply with text to either belongs
        // to an earlier command.
        QList<Command> commands = commandsOf(Phase::Init);
        commands.insert(commands.isEmpty() ? 0 : 1, Command{kSyncCommand, nullptr, ""});
        return commands;
    }();
    // The IMEI first, so that the check at the end covers every identity value read after it.
    static const QList<Command> firstIdentity = [] {
        QList<Command> commands = commandsOf(Phase::Identity, Page::First);
        std::stable_partition(commands.begin(), commands.end(),
                              [](const Command &command) { return command.text == kIdentityCheck; });
        return commands;
    }();
    static const QList<Command> laterIdentity = commandsOf(Phase::Identity, Page::Later);
    static const QList<Command> state = commandsOf(Phase::State);
    m_passReadsIdentity = m_needIdentity;
    m_needIdentity = false;
    // The first page's commands, then the rest: the report modes matter only to the
    // registration replies of the state, so they wait behind the first page.
    if (synchronise)
        m_queue.append(init);
    if (m_passReadsIdentity)
        m_queue.append(firstIdentity);
    if (synchronise || m_modesChanged)
        m_laterInPass.append(reportModes());
    if (m_passReadsIdentity)
        m_laterInPass.append(laterIdentity);
    m_laterInPass.append(state);
    // Published ahead only for a modem not read whole yet: later passes publish once, whole.
    m_firstPageDue = m_passReadsIdentity && !m_ready;
    // Last, also in the pass that reads the identity: a modem swapped in while the pass ran
    // would otherwise publish one modem's identity beside another's state.
    m_checkPending = true;
    m_checkingIdentity = false;
    m_passClock.start();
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
    m_droppedPasses = 0;
    publishState();
    if (!m_ready) {
        m_ready = true;
        m_sink->postEvent(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH);
    }
    if (m_passAgain || m_modesChanged || m_needIdentity)
        requestPass();
    else if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

void AtSession::publishState(bool readWhole)
{
    const QJsonObject profile = buildProfile(m_state, readWhole);
    if (profile == m_published) {
        if (!readWhole)
            m_sink->firstPagePublished();
        return;
    }
    QString error;
    if (!m_sink->publish(profile, &error)) {
        if (!m_publishFailed)
            qWarning("AT port %s: state not taken: %s", qPrintable(m_target), qPrintable(error));
        m_publishFailed = true;
        return;
    }
    m_published = profile;
    if (!readWhole)
        m_sink->firstPagePublished();
}

void AtSession::reportModesChanged()
{
    m_modesChanged = true;
    requestPass();
}

} // namespace At
