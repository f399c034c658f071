// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-signalbench: what the signal view costs left open, and what the headless signal
// log's memory does over a long run (not a test).
//   diagnosis-signalbench [--profile NAME] [--spans 1,30] [--measure-s N] [--log-rows N] [--log-interval MS]
//                         [--no-view] [--no-log]
// The view: on the offscreen platform, the view's clock runs one second a step, as fast as the
// program goes; 30 minutes of samples fill the history first, then --measure-s more steps are
// timed (the process's CPU time for sampling, refreshing and painting), as a share of the
// seconds they stand for. The signal values walk a little every step, so every curve moves.
// The log: the demo host headless (--signal-log) on the profile, --log-rows rows at
// --log-interval ms (default 36,000 rows at 1 ms: the rows of 30 minutes at 50 ms, sped up);
// its resident memory once the first rows are written, at the end and at its peak.

#include "PrivateRuntimeDir.h"

#include <SignalView.h>

#include <ZemoSimulator.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

QString baseDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Resident set size in KiB of a process (0: this one), -1 when it is gone.
long residentKb(qint64 pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A value that wanders inside [low, high] by at most one step a call.
class Walk
{
public:
    Walk(int start, int low, int high)
        : m_value(start)
        , m_low(low)
        , m_high(high)
    {}
    int next(quint32 *seed)
    {
        *seed = *seed * 1664525u + 1013904223u;
        m_value = qBound(m_low, m_value + int((*seed >> 16) % 3) - 1, m_high);
        return m_value;
    }

private:
    int m_value, m_low, m_high;
};

// Every signal value of the shipped profiles moves a little.
class Weather
{
public:
    void step()
    {
        ZemoSim::setFunction(QStringLiteral("NetSrv_GetRowRSSI"), {{"rssi", m_rssi.next(&m_seed)}, {"ber", 99}});
        ZemoSim::setFunction(QStringLiteral("NetSrv_GetSignalQuality"),
                             {{"rscp", m_rscp.next(&m_seed)}, {"ecio", m_ecio.next(&m_seed)}});
        ZemoSim::setFunction(QStringLiteral("NetSrv_GetLteSignalQuality"),
                             {{"rsrp", m_rsrp.next(&m_seed)}, {"rsrq", m_rsrq.next(&m_seed)}});
        ZemoSim::setFunction(QStringLiteral("NetSrv_GetLteSinr"), {{"sinr", m_sinr.next(&m_seed)}});
        ZemoSim::setFunction(QStringLiteral("NetSrv_GetNrSignalQuality"), {{"rsrp", m_nrRsrp.next(&m_seed)},
                                                                           {"rsrq", m_nrRsrq.next(&m_seed)},
                                                                           {"sinr", m_nrSinr.next(&m_seed)}});
    }

private:
    quint32 m_seed = 20261226;
    Walk m_rssi{20, 5, 31}, m_rscp{-85, -110, -60}, m_ecio{-8, -20, -2}, m_rsrp{-90, -120, -70}, m_rsrq{-10, -19, -4},
        m_sinr{12, -5, 28}, m_nrRsrp{-88, -120, -70}, m_nrRsrq{-11, -19, -4}, m_nrSinr{16, -5, 28};
};

struct ViewFigure
{
    double cpuPercent = 0;
    double msPerStep = 0;
    long rssStartKb = 0;
    long rssEndKb = 0;
};

ViewFigure measureView(const QString &profile, int spanMinutes, int measureSteps)
{
    ViewFigure figure;
    QString error;
    if (!ZemoSim::loadProfile(profile, &error)) {
        std::fprintf(stderr, "diagnosis-signalbench: %s\n", qPrintable(error));
        return figure;
    }
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-26T10:00:00Z"), Qt::ISODate);
    Weather weather;
    SignalView view([](const QString &, const QByteArray &) { return QString(); });
    view.setClock([&now] { return now; });
    view.setSampleInterval(24 * 3600 * 1000); // only the steps below sample
    view.setSpanMinutes(spanMinutes);
    view.show();
    settle();
    const auto step = [&] {
        now = now.addSecs(1);
        view.sampleNow();
        settle();
    };
    // The history full: 30 minutes of samples.
    for (int i = 0; i < 30 * 60; ++i) {
        weather.step();
        step();
    }
    figure.rssStartKb = residentKb();
    double busy = 0;
    for (int i = 0; i < measureSteps; ++i) {
        weather.step();
        const double before = processCpuSeconds();
        step();
        busy += processCpuSeconds() - before;
    }
    figure.rssEndKb = residentKb();
    figure.cpuPercent = 100.0 * busy / measureSteps;
    figure.msPerStep = 1000.0 * busy / measureSteps;
    view.close();
    return figure;
}

struct LogFigure
{
    bool ok = false;
    long rssEarlyKb = -1;
    long rssEndKb = -1;
    long rssPeakKb = -1;
    qint64 rows = 0;
    double seconds = 0;
};

LogFigure measureLog(const QString &profileName, qint64 rows, int intervalMs)
{
    LogFigure figure;
    QTemporaryDir work;
    const QString csv = work.filePath(QStringLiteral("signal.csv"));
    const qint64 durationS = (rows * intervalMs + 999) / 1000;
    QProcess host;
    host.setProgram(baseDir() + QStringLiteral("/bin/diagnosis-host"));
    host.setArguments({QStringLiteral("--modem"), profileName, QStringLiteral("--signal-log"), csv,
                       QStringLiteral("--interval"), QString::number(intervalMs), QStringLiteral("--duration"),
                       QString::number(durationS)});
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    host.start();
    if (!host.waitForStarted()) {
        std::fprintf(stderr, "diagnosis-signalbench: cannot start %s\n", qPrintable(host.program()));
        return figure;
    }
    const qint64 pid = host.processId();
    QFile file(csv);
    while (host.state() != QProcess::NotRunning) {
        host.waitForFinished(100);
        const long rss = residentKb(pid);
        if (rss < 0)
            continue;
        figure.rssPeakKb = qMax(figure.rssPeakKb, rss);
        // Once the first rows are written: the modules are loaded, the modem read.
        if (figure.rssEarlyKb < 0 && file.size() > 1024)
            figure.rssEarlyKb = rss;
        if (host.state() != QProcess::NotRunning)
            figure.rssEndKb = rss;
        if (clock.elapsed() > 20 * 60 * 1000) {
            std::fprintf(stderr, "diagnosis-signalbench: the host's log took over 20 minutes: stopped\n");
            host.kill();
            host.waitForFinished();
            return figure;
        }
    }
    figure.seconds = clock.elapsed() / 1000.0;
    if (file.open(QIODevice::ReadOnly))
        figure.rows = file.readAll().count('\n') - 1;
    figure.ok = host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0;
    return figure;
}

}

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateRuntimeDir runtimeDir;
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("profile"), QStringLiteral("Shipped modem profile (default 5g-nsa: six curves)."),
                      QStringLiteral("NAME"), QStringLiteral("5g-nsa")});
    parser.addOption({QStringLiteral("spans"), QStringLiteral("The view's spans in minutes (default 1,30)."),
                      QStringLiteral("LIST"), QStringLiteral("1,30")});
    parser.addOption({QStringLiteral("measure-s"),
                      QStringLiteral("Seconds of samples timed after the history is full (default 600)."),
                      QStringLiteral("N"), QStringLiteral("600")});
    parser.addOption({QStringLiteral("log-rows"), QStringLiteral("Rows of the signal log (default 36000)."),
                      QStringLiteral("N"), QStringLiteral("36000")});
    parser.addOption({QStringLiteral("log-interval"), QStringLiteral("The log's interval in ms (default 1)."),
                      QStringLiteral("MS"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("no-view"), QStringLiteral("Leave out the view.")});
    parser.addOption({QStringLiteral("no-log"), QStringLiteral("Leave out the log.")});
    parser.process(app);

    const QString name = parser.value(QStringLiteral("profile"));
    const QString profile = baseDir() + QStringLiteral("/profiles/%1.json").arg(name);
    std::printf("diagnosis-signalbench: profile %s, %d processors\n", qPrintable(name), QThread::idealThreadCount());
    if (!parser.isSet(QStringLiteral("no-view"))) {
        const int steps = qMax(1, parser.value(QStringLiteral("measure-s")).toInt());
        std::printf("view: 30 minutes of history, then %d one-second samples timed\n", steps);
        std::printf("| span | CPU, %% of a core | ms per sample | RSS at start, KiB | RSS at end, KiB |\n");
        std::printf("|---|---:|---:|---:|---:|\n");
        for (const QString &span : parser.value(QStringLiteral("spans")).split(QLatin1Char(','))) {
            const ViewFigure f = measureView(profile, span.toInt(), steps);
            std::printf("| %s min | %.3f | %.3f | %ld | %ld |\n", qPrintable(span), f.cpuPercent, f.msPerStep,
                        f.rssStartKb, f.rssEndKb);
            std::fflush(stdout);
        }
    }
    if (!parser.isSet(QStringLiteral("no-log"))) {
        const qint64 rows = qMax<qint64>(10, parser.value(QStringLiteral("log-rows")).toLongLong());
        const int interval = qMax(1, parser.value(QStringLiteral("log-interval")).toInt());
        const LogFigure f = measureLog(name, rows, interval);
        std::printf("log: %lld rows at %d ms in %.1f s%s: RSS after the first rows %ld KiB, at the end %ld KiB "
                    "(%+ld KiB), peak %ld KiB\n",
                    static_cast<long long>(f.rows), interval, f.seconds, f.ok ? "" : " (the host failed)", f.rssEarlyKb,
                    f.rssEndKb, f.rssEndKb - f.rssEarlyKb, f.rssPeakKb);
        if (!f.ok)
            return 2;
    }
    return 0;
}
