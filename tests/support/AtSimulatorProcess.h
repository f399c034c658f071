// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The AT modem simulator (bin/diagnosis-atsim of the build tree) as a process of the test:
// started with a profile on a pseudo-terminal or a socket, driven by its control commands,
// stopped by its own process id when the object goes (also when the test failed).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class AtSimulatorProcess
{
public:
    enum class Port { Pty, Socket };

    AtSimulatorProcess() = default;
    ~AtSimulatorProcess();
    AtSimulatorProcess(const AtSimulatorProcess &) = delete;
    AtSimulatorProcess &operator=(const AtSimulatorProcess &) = delete;

    static QString executable();

    // Starts it and waits for its "ready" line. extra: further options ("--latency", "50").
    bool start(const QString &profile, Port port, const QString &path, const QStringList &extra = QStringList(),
               int timeoutMs = 10000);
    // One control command; its answer line ("ok" or "error: ..."), empty when none came.
    QString control(const QByteArray &line, int timeoutMs = 5000);
    // SIGTERM and wait (SIGKILL after timeoutMs); true when it exited normally with code 0.
    bool stop(int timeoutMs = 5000);
    // SIGKILL, as a crash.
    void kill();

    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Its standard error so far (why it did not start).
    QString errorOutput();
    QProcess &process() { return m_process; }

private:
    QByteArray readLine(int timeoutMs);

    QProcess m_process;
    QByteArray m_stdout;
};
