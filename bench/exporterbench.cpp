// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-exporterbench: what one scrape of four modems costs the exporter (four simulated
// modems on their AT ports, scraped over HTTP), and the exporter's memory over 10,000 scrapes
// while the modems go and come back (not a test).

#include "Exposition.h"
#include "ModemFleet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Starts four simulated modems and an exporter process that reads them, times 200 scrapes over
// HTTP, then scrapes on while modem ports are switched and samples the exporter's resident memory
// from /proc. After those processes are stopped, a second part repeats the memory measurement
// inside this process, calling the fleet and the text output directly while the list of managed
// modems changes. The order matters: the scrapes begin only once the exporter reports the modems,
// and each memory baseline is read after its setup. The results are printed and not judged, so the
// exit code is 0 unless a process fails to start or the modems do not come up, which gives 2.
long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS: 12345 kB" loses its six-character label and the padding, and the
        // part before the next space gives 12345.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    // Reached when the status has no such line, as for a process that has ended but was not yet
    // reaped.
    return -1;
}

// Port 0 lets the system choose. The listening socket closes on return, which leaves the number
// free for the exporter to bind.
int freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : -1;
}

// Makes the asynchronous request synchronous with a local event loop. A failed request is not
// reported separately: the caller gets whatever body arrived, possibly none.
QByteArray get(QNetworkAccessManager &network, const QString &url)
{
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting also emits finished(), so the loop ends after 5 s at the latest. With the reply as
    // context, the timer is dropped once the reply is deleted.
    QTimer::singleShot(5000, reply, &QNetworkReply::abort);
    loop.exec();
    const QByteArray body = reply->readAll();
    // No event loop is running at this point, so the deletion waits for the next one, normally
    // that of the following call.
    reply->deleteLater();
    return body;
}

struct Simulator
{
    // A QProcess can be neither copied nor moved; the pointer lets the struct move into the
    // vector.
    std::unique_ptr<QProcess> process;
    // Each command is paired with one answer line, so the answer has to be read before the next
    // command is sent. No answer within 5 s counts as failure.
    bool control(const QByteArray &line)
    {
        process->write(line + '\n');
        if (!process->waitForReadyRead(5000))
            return false;
        return process->readLine().startsWith("ok");
    }
};

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: index 100 of 200.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    // Text that is not a number becomes 0, and both scrape loops are then skipped.
    const int scrapes = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QStringList profiles{QStringLiteral("wcdma"), QStringLiteral("lte"), QStringLiteral("5g-nsa"),
                               QStringLiteral("td-scdma")};
    // Declared after the temporary directory, so the processes are destroyed before the folder
    // with their sockets. QProcess kills a child that is still running, which also covers the
    // early returns below.
    std::vector<Simulator> simulators;
    QStringList arguments{QStringLiteral("--no-modemmanager")};
    for (const QString &profile : profiles) {
        const QString socket = dir.filePath(profile + QStringLiteral(".sock"));
        Simulator simulator{std::make_unique<QProcess>()};
        simulator.process->start(bin + QStringLiteral("/diagnosis-atsim"),
                                 {QStringLiteral("--modem"), profile, QStringLiteral("--socket"), socket});
        if (!simulator.process->waitForReadyRead(10000)) {
            std::fprintf(stderr, "diagnosis-atsim did not start\n");
            return 2;
        }
        // Takes the start-up line out of the buffer; otherwise the first control command would
        // read it as its answer.
        simulator.process->readLine();
        simulators.push_back(std::move(simulator));
        arguments << QStringLiteral("--at") << QStringLiteral("unix:") + socket;
    }
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
    QProcess exporter;
    // Has to be set before start(). The exporter's error messages then appear directly on this
    // program's stderr.
    exporter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    exporter.start(bin + QStringLiteral("/diagnosis-exporter"), arguments << QStringLiteral("--listen") << address);
    if (!exporter.waitForStarted()) {
        std::fprintf(stderr, "diagnosis-exporter did not start\n");
        return 2;
    }
    const QString url = QStringLiteral("http://%1/metrics").arg(address);
    QNetworkAccessManager network;
    QElapsedTimer waited;
    waited.start();
    // The second scrape is made only once the first shows enough modem_up samples. An empty body
    // counts as zero, so an exporter that is not listening yet just means another try.
    while (get(network, url).count("modem_up{") < 4 || get(network, url).count("} 1\n") < 8) {
        if (waited.elapsed() > 30000) {
            std::fprintf(stderr, "the four modems did not come up\n");
            return 2;
        }
        QThread::msleep(100);
    }
    QThread::msleep(1000);

    // One scrape of the four modems, as Prometheus asks it.
    std::vector<double> times;
    QByteArray body;
    // The time covers the whole round trip, including this program's own event loop and reading
    // the body.
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        body = get(network, url);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf(
        "one scrape of 4 modems over HTTP: median %.3f ms, slowest %.3f ms (200 scrapes, %d bytes, %d series)\n",
        median(times), *std::max_element(times.begin(), times.end()), int(body.size()),
        int(body.count('\n') - body.count("\n#")));

    // Memory while the modems go and come back: every 500 scrapes one modem's port goes or
    // comes back (atsim's unplug / plug).
    const long rssStart = residentKb(exporter.processId());
    // The peak comes from a sample every 100 scrapes, so a shorter rise between two samples does
    // not show. The 1000-scrape figure stays -1 in a shorter run.
    long rssPeak = rssStart;
    long rssAt1000 = -1;
    QElapsedTimer total;
    total.start();
    int changes = 0;
    for (int i = 1; i <= scrapes; ++i) {
        get(network, url);
        if (i % 500 == 0) {
            Simulator &simulator = simulators[std::size_t((i / 500) % simulators.size())];
            simulator.control((i / 500) % 2 ? QByteArrayLiteral("unplug") : QByteArrayLiteral("plug"));
            ++changes;
        }
        if (i % 100 == 0) {
            const long rss = residentKb(exporter.processId());
            rssPeak = std::max(rssPeak, rss);
            if (i == 1000)
                rssAt1000 = rss;
        }
    }
    const long rssEnd = residentKb(exporter.processId());
    std::printf("%d scrapes with %d port changes in %.1f s: exporter RSS %ld kB at the start, %ld kB after 1000, "
                "%ld kB at the end, peak %ld kB\n",
                scrapes, changes, double(total.elapsed()) / 1000, rssStart, rssAt1000, rssEnd, rssPeak);
    // The exporter stops first, while the modem ports it reads are still there.
    exporter.terminate();
    exporter.waitForFinished(10000);
    for (Simulator &simulator : simulators) {
        simulator.process->terminate();
        simulator.process->waitForFinished(5000);
    }

    // In this process: ModemManager's modems going and coming back, each one an engine with its
    // source made and dropped (on a bus that is not there), under the same scrapes.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + dir.filePath(QStringLiteral("no-bus")).toUtf8());
    Exporter::ModemFleet fleet;
    fleet.watchManager();
    // Round 0 lists devices 0 to 3 under indexes 0 to 3, round 1 devices 1 to 4 under 4 to 7.
    // Indexes are never reused, while device names repeat after six rounds.
    const auto modemsAt = [](int round) {
        std::vector<Exporter::ManagedModem> modems;
        for (int k = 0; k < 4; ++k) {
            const int which = (round + k) % 6;
            modems.push_back({round * 4 + k, QStringLiteral("device-%1").arg(which)});
        }
        return modems;
    };
    // The first list is set before the baseline, so the start figure already includes four modems.
    fleet.setManagedModems(modemsAt(0));
    const long ownStart = residentKb(QCoreApplication::applicationPid());
    long ownPeak = ownStart;
    QElapsedTimer churn;
    churn.start();
    std::size_t bytes = 0;
    int rounds = 0;
    for (int i = 1; i <= scrapes; ++i) {
        // Collects and formats without HTTP, so the memory measured here has no network part.
        bytes += Exporter::exposition(Exporter::FleetCollectable(fleet, false).Collect()).size();
        if (i % 50 == 0)
            fleet.setManagedModems(modemsAt(++rounds));
        if (i % 100 == 0)
            ownPeak = std::max(ownPeak, residentKb(QCoreApplication::applicationPid()));
    }
    std::printf("%d in-process scrapes with %d modem list changes (each: one modem goes, one comes, three come back "
                "under a new index) in %.1f s: RSS %ld kB "
                "at the start, %ld kB at the end, peak %ld kB (%zu bytes served)\n",
                scrapes, rounds, double(churn.elapsed()) / 1000, ownStart,
                residentKb(QCoreApplication::applicationPid()), ownPeak, bytes);
    return 0;
}
