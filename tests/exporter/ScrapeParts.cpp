// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScrapeParts.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

// Runs helper programs for the tests and fetches pages over HTTP from them, blocking the caller
// until each step is done. A server is started by picking a local port, launching the process and
// polling a URL with httpGet until it answers 200. PrometheusServer builds on ServedProcess: it
// writes its configuration first, then starts, and answers queries through the address stored at
// start, so query needs a successful start before it.
int freeLocalPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return -1;
    return server.serverPort();
}

QByteArray httpGet(const QString &url, int *status, int timeoutMs)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Abort makes the reply emit finished, so one signal ends the loop both on an answer and on a
    // timeout.
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    loop.exec();
    // Without an HTTP answer the attribute is invalid and the code becomes 0, which start() reads
    // as not ready yet.
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status)
        *status = code;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}

ServedProcess::~ServedProcess()
{
    stop();
}

bool ServedProcess::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                          const QString &readyUrl, int timeoutMs)
{
    m_process.setProcessEnvironment(environment);
    // Error output is merged in, so output() also shows why a program refused to start.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    if (readyUrl.isEmpty())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A program that exited early cannot become ready, so the wait ends here instead of
        // running to the deadline.
        if (m_process.state() == QProcess::NotRunning)
            return false;
        int status = 0;
        httpGet(readyUrl, &status, 1000);
        if (status == 200)
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool ServedProcess::stop(int timeoutMs)
{
    // A process that is already gone is judged by how it ended: a crash or a nonzero code gives
    // false.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString ServedProcess::output()
{
    // readAll drains the process's buffer, so the text is collected in m_output and a second call
    // still returns the whole of it.
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}

QString PrometheusServer::executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("prometheus"));
}

bool PrometheusServer::start(const QString &target, QString *error)
{
    const int port = freeLocalPort();
    m_address = QStringLiteral("127.0.0.1:%1").arg(port);
    QFile config(m_dir.filePath(QStringLiteral("prometheus.yml")));
    if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("no folder for prometheus");
        return false;
    }
    config.write(QStringLiteral("global:\n"
                                "  scrape_interval: 1s\n"
                                "  evaluation_interval: 1s\n"
                                "scrape_configs:\n"
                                "  - job_name: diagnosis\n"
                                "    static_configs:\n"
                                "      - targets: ['%1']\n")
                     .arg(target)
                     .toUtf8());
    // Closed before the start, so that the buffered text is on disk when prometheus reads it.
    config.close();
    const QStringList arguments{QStringLiteral("--config.file=") + config.fileName(),
                                QStringLiteral("--storage.tsdb.path=") + m_dir.filePath(QStringLiteral("data")),
                                QStringLiteral("--web.listen-address=") + m_address,
                                QStringLiteral("--log.level=warn")};
    if (!m_process.start(executable(), arguments, QProcessEnvironment::systemEnvironment(),
                         QStringLiteral("http://%1/-/ready").arg(m_address), 30000)) {
        *error = QStringLiteral("prometheus did not start: ") + m_process.output();
        return false;
    }
    return true;
}

QJsonArray PrometheusServer::query(const QString &promql)
{
    // Percent-encoding turns "modem_up == 1" into "modem_up%20%3D%3D%201". Both values go into one
    // arg() call, which replaces in a single pass; chained calls could take the %20 for a place
    // marker.
    const QString url = QStringLiteral("http://%1/api/v1/query?query=%2")
                            .arg(m_address, QString::fromLatin1(QUrl::toPercentEncoding(promql)));
    // A failed GET gives an empty body, which parses to an empty object and so ends as an empty
    // array.
    const QJsonObject answer = QJsonDocument::fromJson(httpGet(url)).object();
    return answer.value(QLatin1String("data")).toObject().value(QLatin1String("result")).toArray();
}
