// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The real parts the ModemManager tests run against, each a process of the test: a D-Bus daemon
// of its own (standing in for the system bus) and ModemManager in its test session on it, with
// modems added through ModemManager's Test interface. Each is stopped by its own process id when
// its object goes, also when the test failed.

#include "ProgramRun.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// dbus-daemon on a socket in a folder of its own.
class PrivateBus
{
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // configFile: a bus configuration of the test's own; empty for the session bus's.
    bool start(const QString &configFile = QString());
    void stop();
    QString address() const { return m_address; }
    // A connection of the test's own to the bus.
    QDBusConnection connection() const;
    QString errorOutput();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
    QString m_connectionName;
};

// /usr/sbin/ModemManager --test-session on a PrivateBus.
class ModemManagerProcess
{
public:
    ModemManagerProcess() = default;
    ~ModemManagerProcess();
    ModemManagerProcess(const ModemManagerProcess &) = delete;
    ModemManagerProcess &operator=(const ModemManagerProcess &) = delete;

    static QString executable();

    // Starts it on the bus and waits until it owns its name.
    bool start(const PrivateBus &bus, const QString &logFile, int timeoutMs = 15000);
    // SIGTERM and wait (SIGKILL after timeoutMs).
    void stop(int timeoutMs = 10000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QString log() const;

    // Test.SetProfile(id, "generic", [port]) and the object path of the modem that appears.
    QString addModem(const QString &id, const QString &port, int timeoutMs = 15000);
    // Modem.Enable(true), then waits until the modem is registered (or the timeout).
    bool enableAndRegister(const QString &modemPath, int timeoutMs = 15000);
    // Waits until the object is gone from ModemManager's objects.
    bool waitForRemoval(const QString &modemPath, int timeoutMs = 15000);
    QStringList modemPaths() const;
    QString lastError() const { return m_lastError; }

private:
    int modemState(const QString &modemPath) const;

    QProcess m_process;
    QDBusConnection m_bus{QString()};
    QString m_logFile;
    QString m_lastError;
};
