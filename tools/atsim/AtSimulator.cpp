// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtSimulator.h"

#include "ModemPort.h"
#include "ControlCommand.h"

#include <ProfileSchema.h>
#include <ZemoSimulator.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace Sim {

namespace {

// Longer command lines are refused with ERROR, as a modem's command buffer overflows.
constexpr int MaxCommandLength = 2048;

// Printable ASCII as it is; CR, LF, NUL and other bytes escaped, so one log line is one event.
QByteArray escaped(const QByteArray &bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        switch (c) {
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\0':
            text += "\\0";
            break;
        // Doubled so that a backslash the client really sent can be told from an escape written
        // here.
        case '\\':
            text += "\\\\";
            break;
        default:
            // The cast matters where char is signed: 0xE9 would be negative there. It is logged as
            // \xe9, and 0x07 as \x07.
            if (uchar(c) >= 0x20 && uchar(c) < 0x7f)
                text += c;
            else
                text += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        }
    }
    return text;
}

}

// Returns an empty string and fills *error only when nothing matches, so error must not be null.
QString resolveProfile(const QString &modem, const QString &profilesDir, QString *error)
{
    // Anything that looks like a path is taken without checking that it exists; a bad one is
    // reported when it is loaded.
    if (modem.contains(QLatin1Char('/')) || modem.endsWith(QLatin1String(".json")))
        return QFileInfo(modem).absoluteFilePath();
    const QString shipped = profilesDir + QLatin1Char('/') + modem + QStringLiteral(".json");
    // A shipped profile wins over a file of the same name in the current directory.
    if (QFileInfo(shipped).isFile())
        return shipped;
    // A profile file in the current directory may be named without "./".
    if (QFileInfo(modem).isFile())
        return QFileInfo(modem).absoluteFilePath();
    QStringList names;
    const QStringList files = QDir(profilesDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names.append(QFileInfo(file).completeBaseName());
    *error = QStringLiteral("unknown modem profile '%1': there is no %2 (known profiles: %3)")
                 .arg(modem, shipped, names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")));
    return QString();
}

AtSimulator::AtSimulator(const AtSimulatorOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // Single shot, so isActive() doubles as the sign that a command is still waiting for its
    // answer; takeNext() relies on this.
    m_replyTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early; the delay is a lower bound.
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &AtSimulator::answerNext);
}

AtSimulator::~AtSimulator()
{
    if (m_port)
        m_port->close();
}

QString AtSimulator::portPath() const
{
    return m_port ? m_port->path() : QString();
}

// The port is opened last, so a client can connect only once the profile is loaded and the
// settings are in place.
bool AtSimulator::start(QString *error)
{
    if (!m_options.logFile.isEmpty()) {
        m_log.setFileName(m_options.logFile);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            *error = QStringLiteral("cannot write the log %1: %2").arg(m_options.logFile, m_log.errorString());
            return false;
        }
    }
    // There is no port yet, so send() drops any registration reports this load causes.
    const QString loadError = loadFile(m_options.profilePath);
    if (!loadError.isEmpty()) {
        *error = loadError;
        return false;
    }
    // Loading a profile keeps the current settings, so the start values have to be derived from it
    // here.
    m_responder.powerOn();
    if (!m_options.ptyLink.isEmpty())
        m_port.reset(new PtyPort(m_options.ptyLink));
    else
        m_port.reset(new SocketPort(m_options.socketPath));
    // Connected before open(), so signals emitted while the port opens are not missed.
    connect(m_port.get(), &ModemPort::received, this, &AtSimulator::onReceived);
    connect(m_port.get(), &ModemPort::clientChanged, this, &AtSimulator::onClientChanged);
    if (!m_port->open(error))
        return false;
    log("#", "serving " + QFile::encodeName(m_port->path()) + " with " + QFile::encodeName(m_options.profilePath));
    return true;
}

void AtSimulator::log(const char *direction, const QByteArray &bytes)
{
    if (!m_log.isOpen())
        return;
    const QByteArray time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    m_log.write(time + ' ' + direction + ' ' + escaped(bytes) + '\n');
    // Flushed after each event, so someone following the file sees it at once.
    m_log.flush();
}

// Replies, echoes and reports all leave through here. With the port closed they are dropped and
// not logged, so the log shows only what was handed to the port.
void AtSimulator::send(const QByteArray &bytes, const char *what)
{
    if (bytes.isEmpty() || !m_port || !m_port->isOpen())
        return;
    log(what, bytes);
    m_port->write(bytes);
}

// Drops the half-read line, the queue and the pending answer, so a new client does not receive
// replies meant for the previous one. The modem settings stay as they are.
void AtSimulator::onClientChanged(const QString &what)
{
    m_input.clear();
    m_discarding = false;
    m_pending.clear();
    m_replyTimer.stop();
    log("#", what.toUtf8());
}

// Bytes may arrive in pieces of any size: m_input holds an unfinished line until its CR or LF
// comes, and one call may complete several lines.
void AtSimulator::onReceived(const QByteArray &bytes)
{
    if (m_muted) {
        log("<", "(not answered) " + bytes);
        return;
    }
    m_input += bytes;
    for (;;) {
        int end = 0;
        while (end < m_input.size() && m_input.at(end) != '\r' && m_input.at(end) != '\n')
            ++end;
        if (end == m_input.size()) {
            if (m_input.size() > MaxCommandLength) {
                // Overflow: ERROR at once; what came so far is dropped, the rest of the line too.
                if (!m_discarding) {
                    log("<", "(too long) " + m_input.left(64) + "...");
                    // Queued instead of sent directly, so the ERROR keeps its place behind
                    // commands still waiting.
                    m_pending.append(QByteArray());
                    takeNext();
                }
                m_discarding = true;
                m_input.clear();
            }
            return;
        }
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        if (m_discarding) {
            // This terminator ends the line that was too long. Its tail is dropped without a
            // second ERROR, and the next line is read normally.
            m_discarding = false;
            continue;
        }
        // Skips the empty line between the CR and LF of a CR LF pair. It must not be queued,
        // because an empty entry stands for an overflow.
        if (line.trimmed().isEmpty())
            continue;
        log("<", line);
        m_pending.append(line);
        takeNext();
    }
}

// Called both when a line arrives and when an answer has gone out; the guard makes the first a
// no-op while a command is in progress.
void AtSimulator::takeNext()
{
    if (m_replyTimer.isActive() || m_pending.isEmpty())
        return;
    // Like a modem, one command at a time: echoed when taken (under the echo setting the
    // commands before it left), answered after the delay.
    m_current = m_pending.takeFirst();
    if (!m_current.isEmpty() && m_responder.settings().echo)
        send(m_current + '\r', "> (echo)");
    // Even with a delay of 0 the answer comes from the event loop, not from within this call.
    m_replyTimer.start(m_options.latencyMs);
}

void AtSimulator::answerNext()
{
    // An empty line stands for one that overflowed the command buffer.
    const QByteArray reply = m_current.isEmpty() ? m_responder.errorResult() : m_responder.respond(m_current);
    if (reply.isEmpty())
        log("#", "not a command: " + m_current);
    send(reply, ">");
    m_current.clear();
    // The timer has already expired here, so the next queued command can start. This keeps the
    // queue moving without new input.
    takeNext();
}

// The responder changes only after the library has accepted the data, so a refused edit leaves the
// old profile in force. Returns an empty string on success.
QString AtSimulator::applyProfile(const QJsonObject &profile, const QString &sourceName)
{
    QString error;
    // The device library checks every key and value, as for a profile file.
    if (!ZemoSim::loadProfileData(QJsonDocument(profile).toJson(QJsonDocument::Compact), sourceName, &error))
        return error;
    send(m_responder.changeProfile(ZemoSim::currentProfile()), "> (unsolicited)");
    return QString();
}

QString AtSimulator::loadFile(const QString &path)
{
    QString error;
    // The fallback text matters: an empty return means success, so a failure without a message
    // would pass for one.
    if (!ZemoSim::loadProfile(path, &error))
        return error.isEmpty() ? QStringLiteral("cannot load %1").arg(path) : error;
    send(m_responder.changeProfile(ZemoSim::currentProfile()), "> (unsolicited)");
    return QString();
}

// Reads the file given at start, not one loaded later by a control command, and so discards edits
// made by set, remove or host.
QString AtSimulator::reload()
{
    log("#", "reload");
    return loadFile(m_options.profilePath);
}

// Returns an empty string on success and the error text otherwise. Invalid commands are logged
// too.
QString AtSimulator::control(const QByteArray &line)
{
    const ControlCommand command = parseControlCommand(line);
    log("#", "control: " + line.trimmed());
    if (command.verb == ControlCommand::Invalid)
        return command.error;
    return execute(command);
}

QString AtSimulator::execute(const ControlCommand &command)
{
    // A copy to edit; the responder's own profile changes only through applyProfile().
    QJsonObject profile = m_responder.profile();
    switch (command.verb) {
    case ControlCommand::Invalid:
        return command.error;
    case ControlCommand::Set:
        // Replaces the whole object under the key; fields of the old one are not merged in.
        profile.insert(command.key, command.object);
        return applyProfile(profile, QStringLiteral("set"));
    case ControlCommand::Remove:
        if (!profile.contains(command.key))
            return QStringLiteral("the profile has no %1").arg(command.key);
        profile.remove(command.key);
        return applyProfile(profile, QStringLiteral("remove"));
    case ControlCommand::Host:
        profile.insert(QLatin1String(Schema::Top::host), command.object);
        return applyProfile(profile, QStringLiteral("host"));
    case ControlCommand::Load: {
        QString error;
        const QString path = resolveProfile(command.key, m_options.profilesDir, &error);
        return path.isEmpty() ? error : loadFile(path);
    }
    case ControlCommand::Reload:
        return reload();
    case ControlCommand::Unplug:
        m_port->close();
        // Clears input, queue and pending answer. The settings stay until the port is plugged in
        // again.
        onClientChanged(QStringLiteral("unplugged"));
        return QString();
    case ControlCommand::Plug: {
        if (m_port->isOpen())
            return QStringLiteral("the port is plugged in already");
        QString error;
        if (!m_port->open(&error))
            return error;
        // Plugging in acts as a power cycle, starting from the profile now in force, including
        // edits made while unplugged.
        m_responder.powerOn();
        log("#", "plugged in");
        return QString();
    }
    case ControlCommand::Hangup:
        if (!m_port->hangUp())
            return QStringLiteral("hangup needs a socket; unplug the pseudo-terminal instead");
        return QString();
    case ControlCommand::Mute:
        // Commands already queued lose their answers too. Unsolicited lines and raw bytes still go
        // out, since send() does not look at this flag.
        m_muted = true;
        m_pending.clear();
        m_replyTimer.stop();
        return QString();
    case ControlCommand::Unmute:
        m_muted = false;
        return QString();
    case ControlCommand::Latency:
        // Applies from the next command taken; an answer already being timed keeps its old delay.
        m_options.latencyMs = command.count;
        return QString();
    case ControlCommand::Urc:
        // Framed under the current verbose setting, unlike the raw bytes of the next case.
        send(m_responder.unsolicited(command.bytes), "> (unsolicited)");
        return QString();
    case ControlCommand::Send:
        send(command.bytes, "> (raw)");
        return QString();
    case ControlCommand::Garbage: {
        QByteArray bytes(command.count, '\0');
        // Each byte is drawn from 0 to 255, so CR, LF and NUL can occur in the noise.
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        send(bytes, "> (garbage)");
        return QString();
    }
    case ControlCommand::LongLine:
        // The count covers only the X characters; the CR LF pairs come on top, whatever the
        // verbose setting.
        send("\r\n" + QByteArray(command.count, 'X') + "\r\n", "> (long line)");
        return QString();
    case ControlCommand::Quit:
        emit quitRequested();
        return QString();
    }
    return QString();
}

} // namespace Sim
