// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtSimulatorProcess.h"

#include "TestSupport.h"

#include <QDeadlineTimer>

// Runs the simulator as a child process and talks to it in lines over its standard input and
// output. A start counts as successful only once the "ready " line has been read, and control()
// then pairs each command with the next output line purely by order. Both take their lines from
// readLine(), which keeps surplus output in m_stdout for the next call. The destructor goes
// through stop(), so it can block while the child exits.
AtSimulatorProcess::~AtSimulatorProcess()
{
    stop();
}

QString AtSimulatorProcess::executable()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-atsim");
}

bool AtSimulatorProcess::start(const QString &profile, Port port, const QString &path, const QStringList &extra,
                               int timeoutMs)
{
    QStringList arguments{QStringLiteral("--modem"), profile,
                          port == Port::Pty ? QStringLiteral("--pty") : QStringLiteral("--socket"), path};
    arguments += extra;
    m_stdout.clear();
    m_process.setProgram(executable());
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    // The timeout applies anew here, so a start can take about twice timeoutMs. After a false
    // return the child may still be running until stop() or the destructor.
    const QByteArray line = readLine(timeoutMs);
    return line.startsWith("ready ");
}

QByteArray AtSimulatorProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int end = m_stdout.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_stdout.left(end);
            m_stdout.remove(0, end + 1);
            return line;
        }
        // Checked after the buffer, so lines already received are still handed out once the
        // process has ended.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QByteArray();
        // Waits in slices of 1 to 100 ms: with 3000 ms left it waits 100, with 30 left it waits
        // 30.
        m_process.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
        m_stdout += m_process.readAllStandardOutput();
    }
}

QString AtSimulatorProcess::control(const QByteArray &line, int timeoutMs)
{
    if (!isRunning())
        return QString();
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(timeoutMs);
    return QString::fromUtf8(readLine(timeoutMs));
}

bool AtSimulatorProcess::stop(int timeoutMs)
{
    // A process never started also gives true, one ended by kill() false.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(timeoutMs);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void AtSimulatorProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString AtSimulatorProcess::errorOutput()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}
