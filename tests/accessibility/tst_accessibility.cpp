// SPDX-FileCopyrightText: 2027 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader hears: every value of every page is named by its caption, its value and
// (for a bare number) its unit, and is labelled by its caption. The tree is read over AT-SPI by
// pyatspi, as Orca reads it, from the host on a real X server with its own accessibility bus:
// a session bus, the bus launcher and the registry, each a process of this test's own.

#include <ModemManagerTestBed.h>
#include <ProgramRun.h>
#include <TestSupport.h>
#include <XSession.h>

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const int waitMs = 20000;
const QString python = QStringLiteral("/usr/bin/python3");
const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString registry = QStringLiteral("/usr/libexec/at-spi2-registryd");

QString hostProgram()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-host");
}

// Page -> its export lines ("Caption Value"), from the host's own export of the same modem: a
// tabbed window writes each page under its caption, the framed list one row a paragraph.
QMap<QString, QStringList> exportedPages(const QString &text, bool tabbed)
{
    QMap<QString, QStringList> pages;
    QString page;
    bool caption = tabbed;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            caption = tabbed;
            continue;
        }
        if (caption) {
            page = line;
            caption = false;
            continue;
        }
        pages[page].append(line);
    }
    return pages;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesWithCaptions_data();
    void valuesWithCaptions();
    void everyControlNamed();
    void signalChartsDescribed();

private:
    // The bus launcher on the private session bus, and the registry on its accessibility bus.
    bool startAccessibilityBus();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<PrivateBus> m_session;
    QProcess m_launcher;
    QProcess m_registry;
    QProcess m_host;
};

void tst_Accessibility::init()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Debian's Qt 5.15 host never connects to the session bus for its AT-SPI bridge here (no
    // connection appears on the bus, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON set too); the same
    // code is read on Qt 6.
    QSKIP("Qt 5's AT-SPI bridge does not come up under the test's private session bus");
#endif
    QStringList missing = XSession::missingPrograms(false);
    for (const QString &program : {launcher, registry}) {
        if (!QFileInfo(program).isExecutable())
            missing << program;
    }
    if (runProgram(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")},
                   QProcessEnvironment::systemEnvironment())
            .exitCode
        != 0)
        missing << QStringLiteral("python3-pyatspi");
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1 (scripts/setup.sh installs them)")
                             .arg(missing.join(QStringLiteral(", ")))));
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), false), qPrintable(m_x->error()));
    QVERIFY2(startAccessibilityBus(), "the accessibility bus did not start");
}

void tst_Accessibility::cleanup()
{
    stop(m_host);
    stop(m_registry);
    stop(m_launcher);
    m_session.reset();
    m_x.reset();
    m_home.reset();
}

void tst_Accessibility::everyControlNamed()
{
    QProcessEnvironment env = m_x->clientEnvironment(m_home->path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session->address());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_host.setProcessEnvironment(env);
    m_host.start(hostProgram(),
                 {QStringLiteral("--signal-view"), QStringLiteral("--close-after-ms"), QString::number(120000)});
    QVERIFY(m_host.waitForStarted(waitMs));
    const ProgramRun walk = runProgram(
        python, {QStringLiteral(DIAG_WALKER), QStringLiteral("--controls"), QStringLiteral("Diagnostics")}, env, 60000);
    QVERIFY2(walk.finished && walk.exitCode == 0, qPrintable(walk.describe()));
    const QStringList lines = QString::fromUtf8(walk.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The main window's, the dialog's and the signal view's: buttons, page tabs, the span box.
    QVERIFY2(lines.size() > 10, qPrintable(lines.join(QLatin1Char('\n'))));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QVERIFY2(fields.size() == 2 && !fields[1].trimmed().isEmpty(), qPrintable(QStringLiteral("unnamed: ") + line));
    }
}

void tst_Accessibility::signalChartsDescribed()
{
    QProcessEnvironment env = m_x->clientEnvironment(m_home->path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session->address());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_host.setProcessEnvironment(env);
    m_host.start(hostProgram(), {QStringLiteral("--modem"), QStringLiteral("lte"), QStringLiteral("--signal-view"),
                                 QStringLiteral("--close-after-ms"), QString::number(120000)});
    QVERIFY(m_host.waitForStarted(waitMs));
    const ProgramRun walk = runProgram(
        python, {QStringLiteral(DIAG_WALKER), QStringLiteral("--described"), QStringLiteral("Signal")}, env, 60000);
    QVERIFY2(walk.finished && walk.exitCode == 0, qPrintable(walk.describe()));
    // Each chart by its quantity, value and band, and the window's figures after it.
    const QStringList lines = QString::fromUtf8(walk.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList charts;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        charts.append(fields[1] + QStringLiteral(" | ") + fields[2]);
    }
    QVERIFY2(charts.contains(QStringLiteral("RSRP -94 dBm, fair | min -94 · avg -94 · max -94")),
             qPrintable(charts.join(QLatin1Char('\n'))));
    QVERIFY2(charts.contains(QStringLiteral("RSRQ -9 dB, excellent | min -9 · avg -9 · max -9")),
             qPrintable(charts.join(QLatin1Char('\n'))));
    QVERIFY2(charts.contains(QStringLiteral("SINR unknown | The modem reports no SINR.")),
             qPrintable(charts.join(QLatin1Char('\n'))));
}

bool tst_Accessibility::startAccessibilityBus()
{
    m_session.reset(new PrivateBus);
    if (!m_session->start())
        return false;
    QProcessEnvironment env = m_x->clientEnvironment(m_home->path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session->address());
    m_launcher.setProcessEnvironment(env);
    m_launcher.start(launcher, {QStringLiteral("--launch-immediately")});
    if (!m_launcher.waitForStarted(waitMs))
        return false;
    QDBusInterface bus(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                       m_session->connection());
    QString address;
    QElapsedTimer timer;
    timer.start();
    while (address.isEmpty() && timer.elapsed() < waitMs && m_launcher.state() == QProcess::Running) {
        const QDBusReply<QString> reply = bus.call(QStringLiteral("GetAddress"));
        if (reply.isValid())
            address = reply.value();
        else
            QTest::qWait(100);
    }
    if (address.isEmpty())
        return false;
    // Started here rather than activated by the bus, so that this test stops it.
    env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), address);
    m_registry.setProcessEnvironment(env);
    m_registry.start(registry, {QStringLiteral("--use-gnome-session=false")});
    if (!m_registry.waitForStarted(waitMs))
        return false;
    QDBusConnection a11y = QDBusConnection::connectToBus(address, QStringLiteral("a11y"));
    bool registered = false;
    timer.restart();
    while (!registered && timer.elapsed() < waitMs && m_registry.state() == QProcess::Running) {
        registered = a11y.interface()->isServiceRegistered(QStringLiteral("org.a11y.atspi.Registry"));
        if (!registered)
            QTest::qWait(100);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    return registered;
}

// clang-format off
void tst_Accessibility::valuesWithCaptions_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("tabbed");
    QTest::addColumn<QString>("unitRow"); // a row of a bare number, said with its unit

    QTest::newRow("tabbed window, WCDMA") << "wcdma" << true << "RSCP -87 dBm";
    QTest::newRow("tabbed window, LTE") << "lte" << true << "RSRP";
    QTest::newRow("framed list, CDMA") << "cdma" << false << "";
}
// clang-format on

void tst_Accessibility::valuesWithCaptions()
{
    QFETCH(QString, profile);
    QFETCH(bool, tabbed);
    QFETCH(QString, unitRow);

    // What the window shows, as its own export writes it.
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    headless.insert(QStringLiteral("HOME"), m_home->path());
    headless.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path());
    const QString exportFile = m_home->filePath(QStringLiteral("export.txt"));
    const ProgramRun exported = runProgram(hostProgram(),
                                           {QStringLiteral("--modem"), profile, QStringLiteral("--export"), exportFile},
                                           headless);
    QVERIFY2(exported.finished && exported.exitCode == 0, qPrintable(exported.describe()));
    QFile file(exportFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QMap<QString, QStringList> pages = exportedPages(QString::fromUtf8(file.readAll()), tabbed);
    QVERIFY(!pages.isEmpty());

    QProcessEnvironment env = m_x->clientEnvironment(m_home->path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session->address());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    m_host.setProcessEnvironment(env);
    m_host.setProcessChannelMode(QProcess::MergedChannels);
    m_host.start(hostProgram(),
                 {QStringLiteral("--modem"), profile, QStringLiteral("--close-after-ms"), QString::number(120000)});
    QVERIFY(m_host.waitForStarted(waitMs));

    const ProgramRun walk =
        runProgram(python, {QStringLiteral(DIAG_WALKER), QStringLiteral("Diagnostics")}, env, 60000);
    QVERIFY2(walk.finished && walk.exitCode == 0, qPrintable(walk.describe() + QString::fromUtf8(m_host.readAll())));

    // page -> accessible names of its labelled values, and each one's caption.
    QMap<QString, QStringList> heard;
    for (const QString &line : QString::fromUtf8(walk.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        // Labelled by its caption, and named after it.
        QVERIFY2(fields[2].startsWith(fields[1]), qPrintable(line));
        heard[fields[0]].append(fields[2]);
    }
    QCOMPARE(!heard.contains(QString()), tabbed);
    const QStringList all = [&] {
        QStringList names;
        for (const QStringList &page : qAsConst(heard))
            names += page;
        return names;
    }();
    for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
        const QStringList &names = tabbed ? heard.value(page.key()) : all;
        QVERIFY2(!names.isEmpty(), qPrintable(QStringLiteral("page %1 has no labelled value").arg(page.key())));
        for (const QString &line : page.value()) {
            // The export's "Caption Value", with the unit of a bare number after it.
            const bool found = std::any_of(names.cbegin(), names.cend(), [&line](const QString &name) {
                return name == line || name == line + QStringLiteral(" dBm") || name == line + QStringLiteral(" dB");
            });
            QVERIFY2(found, qPrintable(QStringLiteral("not heard on page %1: %2 (heard: %3)")
                                           .arg(page.key(), line, names.join(QStringLiteral(" | ")))));
        }
    }
    if (!unitRow.isEmpty()) {
        const bool said = std::any_of(all.cbegin(), all.cend(), [&unitRow](const QString &name) {
            return name.startsWith(unitRow) && name.endsWith(QStringLiteral("dBm"));
        });
        QVERIFY2(said, qPrintable(QStringLiteral("no %1 … dBm in: %2").arg(unitRow, all.join(QStringLiteral(" | ")))));
    }
}

QTEST_GUILESS_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
