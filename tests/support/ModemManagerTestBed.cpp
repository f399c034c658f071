// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemManagerTestBed.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

namespace {

// Runs a private D-Bus daemon and a ModemManager on it, and drives both with blocking calls and
// polling, so a test needs no event loop for them. PrivateBus::start has to succeed first, because
// ModemManagerProcess::start takes over its connection and address. After that, addModem yields
// the object path that enableAndRegister and waitForRemoval work on. The bus has to outlive the
// ModemManagerProcess calls, which talk over that one connection. Methods that report a failure
// through lastError leave the text of the latest one there and do not clear it on success.
const char *const service = "org.freedesktop.ModemManager1";
const char *const managerPath = "/org/freedesktop/ModemManager1";
const char *const modemsPath = "/org/freedesktop/ModemManager1/Modem";
const int pollMs = 50;

// Blocks until the process is gone: up to timeoutMs after the polite request, then up to 5 s more
// after the kill. A process that was never started counts as not running, so the destructors may
// call this in any state.
void stopProcess(QProcess *process, int timeoutMs)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(timeoutMs)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

// Polls until check() holds or the time is up.
template <typename Check>
bool waitFor(Check check, int timeoutMs)
{
    // The check comes before the deadline test, so it runs at least once even with a timeout of 0,
    // and once more after the last sleep. The whole wait can therefore last longer than timeoutMs
    // by one pause and the time the check takes.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (check())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollMs);
    }
}

}

PrivateBus::~PrivateBus()
{
    stop();
}

bool PrivateBus::start(const QString &configFile)
{
    if (!m_dir.isValid())
        return false;
    // With --nofork the daemon stays the direct child, so m_process can stop it. The --address
    // option puts the socket into this object's own folder with either kind of configuration.
    QStringList arguments{configFile.isEmpty() ? QStringLiteral("--session")
                                               : QStringLiteral("--config-file=%1").arg(configFile),
                          QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:path=%1/bus").arg(m_dir.path())};
    m_process.start(QStringLiteral("dbus-daemon"), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    // The address is printed once the daemon listens.
    QDeadlineTimer deadline(10000);
    QByteArray out;
    while (!out.contains('\n') && !deadline.hasExpired()) {
        // False means that the time is up or the daemon has ended; either way the loop stops, and
        // an empty address below reports the failure.
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        out += m_process.readAllStandardOutput();
    }
    m_address = QString::fromUtf8(out).trimmed();
    if (m_address.isEmpty())
        return false;
    // Qt keeps bus connections in one table by name for the whole process, so each bus needs a
    // name of its own. connection() later finds the open connection by this name.
    m_connectionName = QStringLiteral("test-bus-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    return QDBusConnection::connectToBus(m_address, m_connectionName).isConnected();
}

void PrivateBus::stop()
{
    // The test's connection is dropped while the daemon still runs. Clearing the name makes a
    // second stop(), such as the one from the destructor, skip this step.
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName.clear();
    }
    stopProcess(&m_process, 5000);
}

QDBusConnection PrivateBus::connection() const
{
    return QDBusConnection(m_connectionName);
}

QString PrivateBus::errorOutput()
{
    // Reading empties the buffer, so each call returns just what has arrived since the one before.
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

ModemManagerProcess::~ModemManagerProcess()
{
    stop();
}

QString ModemManagerProcess::executable()
{
    return QStringLiteral("/usr/sbin/ModemManager");
}

bool ModemManagerProcess::start(const PrivateBus &bus, const QString &logFile, int timeoutMs)
{
    m_bus = bus.connection();
    m_logFile = logFile;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // In its test session ModemManager uses the session bus, and this variable makes that the
    // private one. It has to be set before the process starts, since a running process keeps the
    // environment it was given.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_process.setProcessEnvironment(environment);
    // Everything it says is in its log file.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(executable(), {QStringLiteral("--test-session"), QStringLiteral("--test-enable"),
                                   QStringLiteral("--test-no-udev"), QStringLiteral("--no-auto-scan"),
                                   QStringLiteral("--log-file=%1").arg(logFile)});
    if (!m_process.waitForStarted(5000)) {
        m_lastError = m_process.errorString();
        return false;
    }
    // A started process is not yet ready for calls; owning the service name is the sign that it
    // can be addressed. A failed query gives false and is simply tried again until the time is up.
    const bool owned = waitFor(
        [this] {
            return m_process.state() == QProcess::Running
                   && m_bus.interface()->isServiceRegistered(QLatin1String(service)).value();
        },
        timeoutMs);
    if (!owned)
        m_lastError = QStringLiteral("ModemManager did not take its name on the bus");
    return owned;
}

void ModemManagerProcess::stop(int timeoutMs)
{
    stopProcess(&m_process, timeoutMs);
}

QString ModemManagerProcess::log() const
{
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList ModemManagerProcess::modemPaths() const
{
    // Modem objects are children of this node, so its introspection data lists them by number: a
    // child named 0 becomes /org/freedesktop/ModemManager1/Modem/0. An error reply and a node
    // without modems both give an empty list.
    QDBusInterface node(QLatin1String(service), QLatin1String(modemsPath),
                        QStringLiteral("org.freedesktop.DBus.Introspectable"), m_bus);
    const QDBusReply<QString> xml = node.call(QStringLiteral("Introspect"));
    QStringList paths;
    if (!xml.isValid())
        return paths;
    static const QRegularExpression child(QStringLiteral("<node name=\"(\\d+)\""));
    for (auto it = child.globalMatch(xml.value()); it.hasNext();)
        paths.append(QLatin1String(modemsPath) + QLatin1Char('/') + it.next().captured(1));
    return paths;
}

QString ModemManagerProcess::addModem(const QString &id, const QString &port, int timeoutMs)
{
    // Taken before the call, so that the new modem can be told from those already there: with
    // Modem/0 before and Modem/0 and Modem/1 after, Modem/1 is returned.
    const QStringList before = modemPaths();
    QDBusInterface test(QLatin1String(service), QLatin1String(managerPath),
                        QStringLiteral("org.freedesktop.ModemManager1.Test"), m_bus);
    const QDBusMessage reply =
        test.call(QStringLiteral("SetProfile"), id, QStringLiteral("generic"), QStringList{port});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_lastError = reply.errorMessage();
        return QString();
    }
    QString added;
    waitFor(
        [&] {
            for (const QString &path : modemPaths()) {
                // The path can be listed before the modem is usable. Requiring a state of 0 or
                // more passes over the failed state (-1) and the -100 that modemState gives when
                // the property cannot be read.
                if (!before.contains(path) && modemState(path) >= 0) {
                    added = path;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (added.isEmpty())
        m_lastError = QStringLiteral("no modem object appeared for %1").arg(port);
    return added;
}

int ModemManagerProcess::modemState(const QString &modemPath) const
{
    QDBusInterface properties(QLatin1String(service), modemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                              m_bus);
    const QDBusReply<QDBusVariant> state = properties.call(QStringLiteral("Get"),
                                                           QStringLiteral("org.freedesktop.ModemManager1.Modem"),
                                                           QStringLiteral("State"));
    // -100 lies below the real states, so the comparisons with 0 and 8 treat an unreadable state
    // as not there yet.
    return state.isValid() ? state.value().variant().toInt() : -100;
}

bool ModemManagerProcess::enableAndRegister(const QString &modemPath, int timeoutMs)
{
    QDBusInterface modem(QLatin1String(service), modemPath, QStringLiteral("org.freedesktop.ModemManager1.Modem"),
                         m_bus);
    // Enable may take longer than the default D-Bus reply time allows. The same limit applies
    // again to the wait for registration, so the whole method can take about twice timeoutMs.
    modem.setTimeout(timeoutMs);
    const QDBusMessage reply = modem.call(QStringLiteral("Enable"), true);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_lastError = reply.errorMessage();
        return false;
    }
    // 8: registered (and beyond: connecting, connected).
    if (!waitFor([&] { return modemState(modemPath) >= 8; }, timeoutMs)) {
        // The state is read anew for the message, so it may differ from the one the last poll saw.
        m_lastError = QStringLiteral("%1 did not register (state %2)").arg(modemPath).arg(modemState(modemPath));
        return false;
    }
    return true;
}

bool ModemManagerProcess::waitForRemoval(const QString &modemPath, int timeoutMs)
{
    return waitFor([&] { return !modemPaths().contains(modemPath); }, timeoutMs);
}
