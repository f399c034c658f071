// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The processes the exporter's tests run around it, each started by the test and stopped by its
// own process id when its object goes (also when the test failed): the exporter itself, a
// Prometheus server scraping it every second, and node_exporter reading a textfile folder.

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A TCP port of 127.0.0.1 that nothing listened on a moment ago.
int freeLocalPort();
// The body of GET url; empty (and *status not 200) when it failed.
QByteArray httpGet(const QString &url, int *status = nullptr, int timeoutMs = 5000);

class ServedProcess
{
public:
    ServedProcess() = default;
    ~ServedProcess();
    ServedProcess(const ServedProcess &) = delete;
    ServedProcess &operator=(const ServedProcess &) = delete;

    // Starts it; then waits until GET readyUrl answers 200 (none: returns at once).
    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &readyUrl, int timeoutMs = 20000);
    // SIGTERM and wait (SIGKILL after timeoutMs); true when it exited by itself with code 0.
    bool stop(int timeoutMs = 10000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QString output();

private:
    QProcess m_process;
    QByteArray m_output;
};

// prometheus on a port of its own with its data in a folder of its own, scraping one target
// every second.
class PrometheusServer
{
public:
    static QString executable();
    bool start(const QString &target, QString *error);
    void stop() { m_process.stop(); }
    // The result vector of an instant query ([] when none or on an error).
    QJsonArray query(const QString &promql);
    QString output() { return m_process.output(); }

private:
    QTemporaryDir m_dir;
    ServedProcess m_process;
    QString m_address;
};
