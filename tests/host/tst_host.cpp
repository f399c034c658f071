// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The demo host diagnosis-host end to end: its command line, headless export and screenshots,
// a real window on an X server, and a run from an installed tree.

#include <HeadlessJobs.h>
#include <HostOptions.h>
#include <HostStyle.h>
#include <AtSimulatorProcess.h>
#include <HostWindow.h>
#include <OffScreenWindows.h>
#include <ModemManagerTestBed.h>
#include <ModemStatus.h>
#include <ProgramRun.h>
#include <TestFiles.h>
#include <TestSupport.h>
#include <XSession.h>

#include <Change.h>
#include <CommonUtils.h>
#include <DiagnosisContract.h>
#include <ExtendDialog.h>
#include <PluginInterfaces.h>
#include <SaveQuestion.h>
#include <QtCompat.h>
#include <SimulatedSiblings.h>
#include <Startup.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QPluginLoader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <signal.h>
#include <memory>

namespace {

// The ceiling in milliseconds for a host run and for most waits on a started host. Some window
// tests also pass it as --close-after-ms, so a host they start closes by itself after the same 30
// s.
const int hostTimeoutMs = 30000;

// The host in the build tree. runHost() takes it as its default program; installedTree() passes
// the installed one instead, and the tests that run as nobody may pass a copy.
QString hostPath()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-host");
}

// Drops empty parts, so a closing line break adds no element: "a\n" gives one line and empty
// output gives none. The tests rely on this when they count the lines of standard error.
QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A golden export; the software version row shows the host's own version.
QStringList goldenLines(const QString &name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("data/%1").arg(name));
    QString text = QString::fromUtf8(readFileBytes(path));
    text.replace(QLatin1String("@HOST_VERSION@"), QLatin1String(DIAG_HOST_VERSION));
    // Empty lines are kept, as in exportLines(), so a comparison of the two also covers blank rows
    // and the end of the file.
    return text.split(QLatin1Char('\n'));
}

// Unlike lines(), this keeps empty lines: an export that lost a blank row or its last line break
// differs from its golden file.
QStringList exportLines(const QString &path)
{
    return QString::fromUtf8(readFileBytes(path)).split(QLatin1Char('\n'));
}

// What the host window said about the modem, in order (its trace with diagnosis.host.info).
QStringList statusTrace(const QByteArray &err)
{
    // Each line holding the mark gives the text after it, in the order of the trace and with
    // repeats kept, so a status shown twice appears twice. Lines without the mark are skipped,
    // which lets callers pass the whole of standard error.
    QStringList shown;
    const QStringList trace = lines(err);
    for (const QString &line : trace) {
        const QLatin1String mark("diagnosis.host: status bar: ");
        const int at = line.indexOf(mark);
        if (at >= 0)
            shown.append(line.mid(at + mark.size()));
    }
    return shown;
}

// Runs the host with its uid and gids dropped to nobody's.
class UnprivilegedProcess : public QtCompat::ChildSetupProcess
{
public:
    // The function handed to the base class runs in the child before the host program starts, so
    // the test process keeps its own user. A child that cannot drop its rights exits with 126, and
    // no host runs as root by accident.
    UnprivilegedProcess()
        : ChildSetupProcess([] {
            const gid_t group = 65534;
            // The order matters: once setuid() has given up root, the process may no longer change
            // its groups. The supplementary groups go first, then the group, then the user.
            if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        })
    {}
};

// The host as a process of the test's that runs alongside it (as nobody, if asked); stopped by
// its own id when the object goes, also when the test failed.
class RunningHost
{
public:
    // Chooses the kind of process but starts nothing; the test sets environment and arguments
    // through the process member and starts it itself.
    explicit RunningHost(bool asNobody = false)
        : m_process(asNobody ? new UnprivilegedProcess : new QProcess)
        , process(*m_process)
    {}
    // Asks the host to end with terminate() and gives it 5 s, then kills it. A host that has
    // already ended is left alone, so tests that wait for the end themselves need nothing special.
    ~RunningHost()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    // Standard error so far, and whether it holds text (waiting up to timeoutMs for it).
    bool waitForError(const QByteArray &text, int timeoutMs)
    {
        // Text already collected in err counts, so a line that arrived during an earlier wait is
        // found at once. The wait also ends when the process does, which spares a failed start the
        // full timeout.
        QElapsedTimer timer;
        timer.start();
        while (!err.contains(text) && timer.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        // One more read after the loop picks up what arrived between the last read and the end of
        // the wait, such as the final lines of a process that has just exited.
        err += process.readAllStandardError();
        return err.contains(text);
    }
    // Declared before the reference below on purpose: members are initialised in the order of
    // their declaration, and the reference binds to the object this pointer owns.
    std::unique_ptr<QProcess> m_process;
    QProcess &process;
    // Everything read from standard error so far. It is only appended to, so a position found in
    // it stays valid for later searches, and tests that read the process directly must append here
    // as well.
    QByteArray err;
};

// Pixels clearly darker or lighter than the area's most common colour: drawn text.
int inkPixels(const QImage &image, const QRect &area)
{
    // Two passes over the area: the first counts how often each colour occurs, the second counts
    // the pixels far from the most frequent one. The background is therefore found from the
    // picture itself and needs no knowledge of the theme. The area must lie inside the image.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int diff = qMax(qAbs(qRed(p) - qRed(background)),
                                  qMax(qAbs(qGreen(p) - qGreen(background)), qAbs(qBlue(p) - qBlue(background))));
            // The largest difference of the three channels decides. On a white background of 255 a
            // grey of 175 differs by 80 and is not counted, one of 174 differs by 81 and is. Faint
            // smoothing at the edges of letters stays out of the count.
            if (diff > 80)
                ++ink;
        }
    }
    return ink;
}

// The check digit rule of IMEIs and ICCIDs (ISO/IEC 7812): from the right, every second digit
// doubled (its digits summed), the total a multiple of ten.
bool passesLuhn(const QString &digits)
{
    // Worked on 490154203237518, from the right: the undoubled digits 8, 5, 3, 3, 2, 5, 0, 4 add
    // up to 30, the doubled 1, 7, 2, 0, 4, 1, 9 give 2, 5, 4, 0, 8, 2, 9, also 30. The total of 60
    // passes; with a last digit of 9 it is 61 and fails.
    int total = 0;
    for (int i = 0; i < digits.size(); ++i) {
        // digitValue() is -1 for a character that is no digit, which the next test turns into a
        // refusal.
        int digit = digits.at(digits.size() - 1 - i).digitValue();
        if (digit < 0 || digit > 9)
            return false;
        // Subtracting 9 from a two-digit product is the same as adding its digits: 7 doubled is
        // 14, and 14 - 9 = 5 = 1 + 4.
        if (i % 2 == 1)
            digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        total += digit;
    }
    // An empty string has a total of 0, a multiple of ten, so it must be refused separately.
    return !digits.isEmpty() && total % 10 == 0;
}

// Counts the pixels of the area that differ between the two images. The area must lie inside the
// first image, since only the second one is checked for its bounds; screenshot() makes sure of
// that before it calls.
int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    // The least over shifts of up to two pixels: the same text laid out a pixel apart still
    // counts as the same.
    int least = area.width() * area.height();
    // Twenty-five shifts in all, -2 to 2 in both directions. The smallest count starts at the
    // area's full size, the most one shift can give.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            int differing = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QPoint other(x + dx, y + dy);
                    // A pixel that the shift moves outside the second image counts as differing.
                    // Shifting can therefore not improve the result by pushing pixels over the
                    // edge.
                    differing += !b.valid(other) || a.pixel(x, y) != b.pixel(other) ? 1 : 0;
                }
            }
            least = qMin(least, differing);
        }
    }
    return least;
}

}

// The test object. QtTest runs a test slot once per row of its _data function with init() and
// cleanup() around each row, so the two temporary folders are new for every row, while the plug-in
// loaded for the reference dialogs stays for the whole run. Most tests start the host as a
// separate process and judge its exit code, its output and the files it leaves; some build a
// HostWindow or a dialog in this process.
class tst_Host : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void exportProfile_data();
    void exportProfile();
    void recordReplays_data();
    void recordReplays();
    void failure_data();
    void failure();
    void nodeTargets_data();
    void nodeTargets();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void profileThatIsNoFile_data();
    void profileThatIsNoFile();
    void helpAndVersion();
    void screenshot_data();
    void screenshot();
    void realWindowUnderXvfb();
    void refreshFeedbackUnderXvfb();
    void readAtText_data();
    void readAtText();
    void windowTrace_data();
    void windowTrace();
    void headlessLeavesSettingsAlone_data();
    void headlessLeavesSettingsAlone();
    void headlessFontsOnlyForPictures_data();
    void headlessFontsOnlyForPictures();
    void offScreenWindows_data();
    void offScreenWindows();
    void stopSignals_data();
    void stopSignals();
    void windowChrome_data();
    void windowChrome();
    void brokenConfigurationInWindow_data();
    void brokenConfigurationInWindow();
    void liveStatusUnderX_data();
    void liveStatusUnderX();
    void liveStartUpWaitsForTheModem();
    void signalViewBesideTheDialog();
    void headlessLiveWait_data();
    void headlessLiveWait();
    void headlessFailsFast_data();
    void headlessFailsFast();
    void portHeldExclusively();
    void pathWithALineBreak_data();
    void pathWithALineBreak();
    void modemThatGivesNoValue_data();
    void modemThatGivesNoValue();
    void oneLineFailure_data();
    void oneLineFailure();
    void headlessOnStaleDisplay_data();
    void headlessOnStaleDisplay();
    void headlessOnUnreachableDisplay_data();
    void headlessOnUnreachableDisplay();
    void exportIntoReadOnlyFolder_data();
    void exportIntoReadOnlyFolder();
    void fullDiskKeepsEachOutput_data();
    void fullDiskKeepsEachOutput();
    void headlessExportLeavesTheQuestionToTheUser();
    void modemStatusText_data();
    void modemStatusText();
    void modemStatusHint_data();
    void modemStatusHint();
    void statusBarFollowsDevice_data();
    void statusBarFollowsDevice();
    void hostWindowLanguage_data();
    void hostWindowLanguage();
    void sampleIdentitiesPassLuhn_data();
    void sampleIdentitiesPassLuhn();
    void installedTree();

private:
    // The starting point for the environments of nearly all host runs; tests add a display, a
    // platform or other folders to the copy they get.
    QProcessEnvironment headlessEnvironment() const;
    // Another program reading the modem holds its port: the host itself, logging the signal,
    // once it has written its first row.
    void holdModem(RunningHost &holder, const QString &modem);
    // Sets *host to the program to run and may change *env. A check that fails inside it leaves
    // only this function, not the test, so callers look at *host: empty means that preparing
    // failed and the test must return.
    void prepareHostForNobody(QString *host, QProcessEnvironment *env);
    // Unlike runHost(), this takes the program first and drops root's rights when the test has
    // them. Meant for the host and environment that prepareHostForNobody() gave.
    ProgramRun runAsNobody(const QString &host, const QStringList &arguments, const QProcessEnvironment &env);
    ProgramRun runHost(const QStringList &arguments, const QProcessEnvironment &environment,
                       const QString &program = hostPath());
    ProgramRun runHost(const QStringList &arguments) { return runHost(arguments, headlessEnvironment()); }
    // A path below the row's own folder. Nothing is created, and the folder exists only between
    // init() and cleanup().
    QString work(const QString &relative) const { return m_work->path() + QLatin1Char('/') + relative; }
    // Returns null when a step fails, with a warning for a plug-in or profile that does not load.
    // The dialog belongs to m_referenceHost and is gone after closeReferenceDialog().
    QWidget *openReferenceDialog(const QString &profile, bool rtl);
    void closeReferenceDialog();

    // The home folder the host sees, apart from m_work so that tests can list m_work and find only
    // what the host wrote as output.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_work;
    // Loads the plug-in into the test process for the reference dialogs and the in-process export.
    // The host processes load it by themselves and share nothing with this loader.
    QPluginLoader m_loader;
    // Null until the first reference dialog is opened, then kept for later ones. It is a plain
    // pointer to the loader's instance, so nothing deletes it here; cleanupTestCase() lets it
    // release what it holds.
    IUIPlugin *m_plugin = nullptr;
    INotify *m_notify = nullptr;
    SimulatedSiblings m_siblings;
    // The window the reference dialog is shown on. A null pointer means that no dialog is open,
    // which is what closeReferenceDialog() tests.
    std::unique_ptr<QWidget> m_referenceHost;
    // The X server of the current row, if it needs one. As a member it outlives the test
    // function's local processes: a RunningHost is stopped on leaving the function, and the server
    // goes afterwards in cleanup().
    std::unique_ptr<XSession> m_x;
};

void tst_Host::initTestCase()
{
    // The plug-in's trace of the reference dialogs is not what these tests look at.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // QtTest runs no test when initTestCase() fails, so a missing host program or missing test
    // data is reported once here and not by every row.
    QVERIFY2(QFileInfo(hostPath()).isExecutable(), qPrintable(hostPath()));
    QVERIFY(!QFINDTESTDATA("data/export-wcdma.txt").isEmpty());
}

// The plug-in's shutdown in order: it hears that the application closes, releases its resources
// and then gives up its event registration. A run that opened no reference dialog never loaded it
// and has nothing to do.
void tst_Host::cleanupTestCase()
{
    if (m_plugin) {
        if (m_notify)
            m_notify->Notify(HostEvent::ApplicationClosing);
        m_plugin->ReleaseResources();
        m_plugin->UnSDKRegisterEvent();
        m_plugin = nullptr;
    }
}

// A check that fails here makes QtTest skip the row's test function, so the tests may use work()
// and m_home without asking whether the folders exist.
void tst_Host::init()
{
    m_home.reset(new QTemporaryDir);
    m_work.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    QVERIFY(m_work->isValid());
}

// QtTest calls this after a failed or skipped row too, so whatever a test left open ends here. The
// dialog and the X server go before the folders their files may lie in.
void tst_Host::cleanup()
{
    closeReferenceDialog();
    m_x.reset();
    m_work.reset();
    m_home.reset();
}

// What a user without a display has: no DISPLAY, no platform chosen, a home of its own and the
// C locale, so the host picks the offscreen platform and English by itself.
QProcessEnvironment tst_Host::headlessEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test's own session must not leak in: a DISPLAY or a Qt platform inherited from the
    // developer's desktop would change which platform the host picks, and a language variable
    // would change its texts.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES", "LANGUAGE", "LANG",
                             "LC_ALL", "LC_MESSAGES", "XAUTHORITY"})
        env.remove(QLatin1String(name));
    // LC_ALL outranks LANG and the single LC_ variables, so this one value settles the language
    // and still keeps UTF-8 for file names and output.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Home, configuration, state and cache all lie in the row's own folder, so a run neither reads
    // the developer's settings nor writes into them.
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_home->path() + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home->path() + QStringLiteral("/.cache"));
    XSession::isolateClient(env);
    return env;
}

void tst_Host::holdModem(RunningHost &holder, const QString &modem)
{
    holder.process.setProcessEnvironment(headlessEnvironment());
    // The log goes to standard output ("-"), where the loop below can watch for rows. Sixty
    // seconds is longer than the wait of the tests that need the port held; the RunningHost ends
    // the holder when the test is over.
    holder.process.start(hostPath(), {QStringLiteral("--modem"), modem, QStringLiteral("--signal-log"),
                                      QStringLiteral("-"), QStringLiteral("--duration"), QStringLiteral("60")});
    QVERIFY(holder.process.waitForStarted(hostTimeoutMs));
    QByteArray rows;
    QElapsedTimer timer;
    timer.start();
    // Two line breaks mean the heading and one complete row. By then the port has been opened and
    // read, so a second program finds it taken.
    while (rows.count('\n') < 2 && timer.elapsed() < hostTimeoutMs && holder.process.state() == QProcess::Running) {
        holder.process.waitForReadyRead(100);
        rows += holder.process.readAllStandardOutput();
    }
    // A failed check returns from this helper only. Callers therefore ask
    // QTest::currentTestFailed() before they go on.
    QVERIFY2(rows.count('\n') >= 2, holder.process.readAllStandardError().constData());
}

// The full form, which the two-argument overload calls with headlessEnvironment(). It hands m_work
// to runProgram() along with the shared timeout; callers look at finished before they trust the
// exit code.
ProgramRun tst_Host::runHost(const QStringList &arguments, const QProcessEnvironment &environment,
                             const QString &program)
{
    return runProgram(program, arguments, environment, hostTimeoutMs, m_work->path());
}

// ---------------------------------------------------------------------------------------------
// Export

// clang-format off
void tst_Host::exportProfile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("message");
    // True when the target already holds an older export, which the run must replace without
    // asking anyone.
    QTest::addColumn<bool>("fileExists");

    const QString saved = QStringLiteral("Information: The diagnostics information has been saved.");
    // No --modem at all gives the same golden file as the wcdma row, which pins wcdma as the
    // default profile.
    QTest::newRow("default profile") << QStringList() << "export-wcdma.txt" << saved << false;
    QTest::newRow("wcdma") << QStringList{"--modem", "wcdma"} << "export-wcdma.txt" << saved << false;
    QTest::newRow("lte") << QStringList{"--modem", "lte"} << "export-lte.txt" << saved << false;
    QTest::newRow("5g-nsa") << QStringList{"--modem", "5g-nsa"} << "export-5g-nsa.txt" << saved << false;
    QTest::newRow("5g-sa") << QStringList{"--modem", "5g-sa"} << "export-5g-sa.txt" << saved << false;
    // The German rows change both sides of the comparison: the words in the exported file and the
    // message in the "wrote" line.
    QTest::newRow("5g-nsa, German") << QStringList{"--modem", "5g-nsa", "--lang", "de"} << "export-5g-nsa-de.txt"
                                    << QStringLiteral("Hinweis: Die Diagnosedaten wurden gespeichert.") << false;
    QTest::newRow("td-scdma") << QStringList{"--modem", "td-scdma"} << "export-td-scdma.txt" << saved << false;
    QTest::newRow("cdma") << QStringList{"--modem", "cdma"} << "export-cdma.txt" << saved << false;
    QTest::newRow("no-device") << QStringList{"--modem", "no-device"} << "export-no-device.txt" << saved << false;
    QTest::newRow("German") << QStringList{"--lang", "de"} << "export-wcdma-de.txt"
                            << QStringLiteral("Hinweis: Die Diagnosedaten wurden gespeichert.") << false;
    QTest::newRow("status bar the only sibling")
        << QStringList{"--modem", QFINDTESTDATA("data/statusbar-only.json")} << "export-statusbar-only.txt"
        << saved << false;
    QTest::newRow("replaces an existing file") << QStringList() << "export-wcdma.txt" << saved << true;
}
// clang-format on

void tst_Host::exportProfile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, golden);
    QFETCH(QString, message);
    QFETCH(bool, fileExists);

    const QString target = work(QStringLiteral("out/diagnostics.txt"));
    if (fileExists)
        QVERIFY(writeFileBytes(target, "an older export\n"));
    else
        QVERIFY(QDir().mkpath(work(QStringLiteral("out"))));

    // The arguments of the row come first and the export last, so the rows need not know the
    // target's path.
    const ProgramRun run = runHost(arguments + QStringList{QStringLiteral("--export"), target});
    QVERIFY2(run.finished, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    // The success line names the file written.
    QCOMPARE(lines(run.out), QStringList{QStringLiteral("wrote %1: %2").arg(target, message)});
    // A successful export says nothing on standard error; a stray Qt or plug-in warning fails the
    // row.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(exportLines(target), goldenLines(golden));
}

// A recorded modem replays to the export of the modem it was recorded from.
// clang-format off
void tst_Host::recordReplays_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("golden");
    // The golden files are the ones exportProfile() uses, so the replay is measured against the
    // original modem's export and not against a second, possibly equally wrong, recording.
    QTest::newRow("wcdma") << "wcdma" << "export-wcdma.txt";
    QTest::newRow("lte") << "lte" << "export-lte.txt";
    QTest::newRow("5g-nsa") << "5g-nsa" << "export-5g-nsa.txt";
    QTest::newRow("5g-sa") << "5g-sa" << "export-5g-sa.txt";
    QTest::newRow("cdma") << "cdma" << "export-cdma.txt";
    QTest::newRow("status bar the only sibling") << QFINDTESTDATA("data/statusbar-only.json")
                                                 << "export-statusbar-only.txt";
}
// clang-format on

void tst_Host::recordReplays()
{
    QFETCH(QString, profile);
    QFETCH(QString, golden);
    const QString recorded = work(QStringLiteral("recorded.json"));
    // The first process only records. The second one starts fresh and knows the modem from the
    // recorded file alone, so a value the recording leaves out shows up as a difference in the
    // export.
    const ProgramRun record = runHost({QStringLiteral("--modem"), profile, QStringLiteral("--record"), recorded});
    QVERIFY2(record.finished && record.exitCode == 0, qPrintable(record.describe()));
    QCOMPARE(lines(record.out), QStringList{QStringLiteral("Recorded the modem to %1").arg(recorded)});
    QVERIFY2(record.err.isEmpty(), record.err.constData());

    const QString target = work(QStringLiteral("replayed.txt"));
    const ProgramRun replay = runHost({QStringLiteral("--modem"), recorded, QStringLiteral("--export"), target});
    QVERIFY2(replay.finished && replay.exitCode == 0, qPrintable(replay.describe()));
    QCOMPARE(exportLines(target), goldenLines(golden));
}

// ---------------------------------------------------------------------------------------------
// Failures: a non-zero exit and one line on standard error that says what went wrong

// clang-format off
void tst_Host::failure_data()
{
    // In arguments and expected texts @ stands for the row's own folder; failure() replaces it,
    // since the folder's name is known only when the row runs. The exit codes tell the kinds
    // apart: 2 for a command line that is wrong in itself, 3 for a page the window does not have,
    // 1 for the other failures.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Every text listed must occur in the one line of standard error, in any order; the rest of
    // the line is free.
    QTest::addColumn<QStringList>("said");

    const QString config = QStringLiteral("@/nosave/plugins/DiagnosisPlugin/DiagnosisConfig.xml");
    QTest::newRow("configuration without Save")
        << QStringList{"--base-dir", "@/nosave", "--export", "@/out.txt"} << 1
        << QStringList{"the diagnostics window has no Save button", config};
    QTest::newRow("no configuration")
        << QStringList{"--base-dir", "@/noconfig", "--export", "@/out.txt"} << 1
        << QStringList{"no configuration: there is no @/noconfig/plugins/DiagnosisPlugin/DiagnosisConfig.xml"};
    QTest::newRow("configuration that is not XML")
        << QStringList{"--base-dir", "@/notxml", "--export", "@/out.txt"} << 1
        << QStringList{"cannot read @/notxml/plugins/DiagnosisPlugin/DiagnosisConfig.xml: line 1, column 1: "};
    QTest::newRow("empty configuration")
        << QStringList{"--base-dir", "@/emptyconfig", "--export", "@/out.txt"} << 1
        << QStringList{"cannot read @/emptyconfig/plugins/DiagnosisPlugin/DiagnosisConfig.xml: line 1, column 0: "
                       "Premature end of document."};
    QTest::newRow("configuration cut short inside the second tab")
        << QStringList{"--base-dir", "@/cutconfig", "--export", "@/out.txt"} << 1
        << QStringList{"cannot read @/cutconfig/plugins/DiagnosisPlugin/DiagnosisConfig.xml: line ",
                       "Premature end of document."};
    QTest::newRow("export to the file dialog's filter text")
        << QStringList{"--export", "@/*.txt"} << 1
        << QStringList{"cannot export to @/*.txt: a name holding * or ? is not a file name"};
    QTest::newRow("export to a name with a question mark")
        << QStringList{"--modem", "cdma", "--export", "@/out?.txt"} << 1
        << QStringList{"cannot export to @/out?.txt: a name holding * or ? is not a file name"};
    // The reason and the hint about the folder are checked apart, so the wording between them may
    // change.
    QTest::newRow("export into a missing folder")
        << QStringList{"--export", "@/missing/out.txt"} << 1
        << QStringList{"export to @/missing/out.txt failed: No such file or directory", "no folder @/missing"};
    QTest::newRow("export below a plain file")
        << QStringList{"--export", "@/plain/out.txt"} << 1
        << QStringList{"export to @/plain/out.txt failed: Not a directory", "@/plain is not a folder"};
    QTest::newRow("CDMA export into a missing folder")
        << QStringList{"--modem", "cdma", "--export", "@/missing/out.txt"} << 1
        << QStringList{"export to @/missing/out.txt failed: No such file or directory"};
    QTest::newRow("export onto a folder")
        << QStringList{"--export", "@/folder"} << 1 << QStringList{"@/folder", "is a directory"};
    QTest::newRow("malformed profile")
        << QStringList{"--modem", "@/malformed.json", "--export", "@/out.txt"} << 1
        << QStringList{"@/malformed.json", "not valid JSON"};
    QTest::newRow("profile value of the wrong type")
        << QStringList{"--modem", "@/wrongtype.json", "--export", "@/out.txt"} << 1
        << QStringList{"@/wrongtype.json", "DevSrv_GetImeiInfo.imei", "expected a string"};
    QTest::newRow("unknown profile")
        << QStringList{"--modem", "umts", "--export", "@/out.txt"} << 1
        << QStringList{"'umts'", "known profiles: 5g-nsa, 5g-sa, cdma, lte, no-device, td-scdma, wcdma"};
    QTest::newRow("missing base directory")
        << QStringList{"--base-dir", "@/none", "--export", "@/out.txt"} << 1
        << QStringList{"@/none", "does not exist"};
    QTest::newRow("plug-in that does not load")
        << QStringList{"--base-dir", "@/badplugin", "--export", "@/out.txt"} << 1
        << QStringList{"cannot load the diagnostics plug-in",
                       "@/badplugin/plugins/DiagnosisPlugin/libDiagnosisPlugin.so"};
    QTest::newRow("unknown language")
        << QStringList{"--lang", "xx", "--export", "@/out.txt"} << 1 << QStringList{"no translation xx"};
    // Pages count from 0: with four pages the last is 3, and 4 is the first number refused.
    QTest::newRow("page the window lacks")
        << QStringList{"--screenshot", "@/out.png", "--tab", "4"} << 3 << QStringList{"no page 4", "4 pages"};
    QTest::newRow("second page of the CDMA window")
        << QStringList{"--modem", "cdma", "--screenshot", "@/out.png", "--tab", "1"} << 3
        << QStringList{"only page 0"};
    QTest::newRow("screenshot into a missing folder")
        << QStringList{"--screenshot", "@/missing/out.png"} << 1
        << QStringList{"cannot write the screenshot @/missing/out.png"};
    QTest::newRow("ModemManager modem named by neither index nor identifier")
        << QStringList{"--modem", "modemmanager:abc", "--export", "@/out.txt"} << 1
        << QStringList{"modemmanager:abc", "expected a modem index, an IMEI"};
    QTest::newRow("AT source without a port")
        << QStringList{"--modem", "at:", "--export", "@/out.txt"} << 1 << QStringList{"name the modem's AT port"};
    QTest::newRow("record into a missing folder")
        << QStringList{"--record", "@/missing/modem.json"} << 1
        << QStringList{"cannot record the modem to @/missing/modem.json"};
    // Judged before anything is read: the exit code is 2, as for the other values that cannot be
    // parsed.
    QTest::newRow("ready timeout that is not a number")
        << QStringList{"--ready-timeout", "soon", "--export", "@/out.txt"} << 2 << QStringList{"'soon'"};
    QTest::newRow("unknown option") << QStringList{"--colour", "blue"} << 2 << QStringList{"colour", "--help"};
    QTest::newRow("export and screenshot at once")
        << QStringList{"--export", "@/out.txt", "--screenshot", "@/out.png"} << 2 << QStringList{"cannot be combined"};
    QTest::newRow("page number that is not one")
        << QStringList{"--screenshot", "@/out.png", "--tab", "second"} << 2 << QStringList{"'second'"};
}
// clang-format on

void tst_Host::failure()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);

    // The world the rows refer to, under @.
    QByteArray config = readFileBytes(shippedConfigPath());
    const QByteArray saveOn = "<item name=\"SaveButton\" value=\"true\"/>";
    // Without this check a change in how the shipped file writes its items would leave the
    // replacement without effect, and the row would test a configuration that does have a Save
    // button.
    QVERIFY(config.contains(saveOn));
    config.replace(saveOn, "<item name=\"SaveButton\" value=\"false\"/>");
    QVERIFY(writeFileBytes(work(QStringLiteral("nosave/plugins/DiagnosisPlugin/DiagnosisConfig.xml")), config));
    QVERIFY(writeFileBytes(work(QStringLiteral("notxml/plugins/DiagnosisPlugin/DiagnosisConfig.xml")),
                           "[function]\nSaveButton=true\n"));
    QVERIFY(writeFileBytes(work(QStringLiteral("emptyconfig/plugins/DiagnosisPlugin/DiagnosisConfig.xml")), ""));
    const QByteArray shipped = readFileBytes(shippedConfigPath());
    // The inner search finds the first tab; the outer one starts one character after it and so
    // finds the second.
    const int secondTab = shipped.indexOf("<tab ", shipped.indexOf("<tab ") + 1);
    QVERIFY(secondTab > 0);
    // The cut falls 12 characters into the first item after the second tab: <item name=" has
    // exactly 12, so an item written that way ends right behind its opening quote. What comes
    // before is well formed, and the parser has to reach the end of the text to notice.
    QVERIFY(writeFileBytes(work(QStringLiteral("cutconfig/plugins/DiagnosisPlugin/DiagnosisConfig.xml")),
                           shipped.left(shipped.indexOf("<item", secondTab) + 12)));
    QVERIFY(writeFileBytes(work(QStringLiteral("badplugin/plugins/DiagnosisPlugin/libDiagnosisPlugin.so")),
                           "this is not a shared library\n"));
    QVERIFY(writeFileBytes(work(QStringLiteral("plain")), "a file, not a folder\n"));
    QVERIFY(QDir().mkpath(work(QStringLiteral("noconfig"))));
    QVERIFY(QDir().mkpath(work(QStringLiteral("folder"))));
    // Well formed except for the missing outer closing brace, so the file fails as JSON and not
    // for a value in it.
    QVERIFY(writeFileBytes(work(QStringLiteral("malformed.json")), "{ \"DevSrv_GetSN\": { \"sn\": \"ZM2K\" }\n"));
    // Valid JSON this time; the number where a string belongs must be found by the profile's own
    // check, which names the field.
    QVERIFY(writeFileBytes(work(QStringLiteral("wrongtype.json")), "{ \"DevSrv_GetImeiInfo\": { \"imei\": 3527 } }\n"));

    // Rows without @ are unaffected. Every row gets the same set of files, though most use one of
    // them or none.
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_work->path());
    const ProgramRun run = runHost(arguments);
    QVERIFY2(run.finished, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));

    // One line, whatever else happened: an additional Qt warning or a second message fails the row
    // just as a missing one does.
    const QStringList errors = lines(run.err);
    QVERIFY2(errors.size() == 1, qPrintable(run.describe()));
    QVERIFY2(errors.first().startsWith(QLatin1String("diagnosis-host: ")), qPrintable(errors.first()));
    // A copy of each text, because the replacement changes it.
    for (QString text : said) {
        text.replace(QLatin1Char('@'), m_work->path());
        QVERIFY2(errors.first().contains(text),
                 qPrintable(QStringLiteral("'%1' not in: %2").arg(text, errors.first())));
    }
    // A failed run leaves no output behind. The two names with a wildcard are looked for
    // literally, as the files a careless export would have created.
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.txt"))));
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.png"))));
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("*.txt"))));
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out?.txt"))));
}

// clang-format off
void tst_Host::nodeTargets_data()
{
    // Kind, major and minor go to makeNode(). Major and minor have a meaning for device nodes only
    // and are 0 for FIFOs and sockets.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("exitCode");
    // @ stands for the node's path. An empty text is contained in any output, so such a row relies
    // on the exit code and the silence on standard error.
    QTest::addColumn<QString>("said");

    const QString saved = QStringLiteral("The diagnostics information has been saved.");
    const QString notSaved = QStringLiteral("The diagnostics information could not be saved.");
    const QString chr = QStringLiteral("character device");
    // Both windows write through the one export writer.
    for (const char *profile : {"wcdma", "cdma"}) {
        const QString p = QLatin1String(profile);
        // The null device takes whatever is written to it, so the export succeeds although nothing
        // can be read back.
        QTest::addRow("export %s: character device 1,3 (null)", profile) << "--export" << p << chr << 1 << 3 << 0 << saved;
        // The full device opens normally and refuses the writing with "no space left", so the
        // failure appears only after the open has succeeded.
        QTest::addRow("export %s: character device 1,7 (full)", profile) << "--export" << p << chr << 1 << 7 << 1 << notSaved;
        QTest::addRow("export %s: FIFO", profile) << "--export" << p << "FIFO" << 0 << 0 << 1 << notSaved;
    }
    QTest::newRow("export: socket") << "--export" << "wcdma" << "socket" << 0 << 0 << 1 << notSaved;
    QTest::newRow("export: block device") << "--export" << "wcdma" << "block device" << 7 << 250 << 1 << notSaved;
    QTest::newRow("screenshot: character device 1,3 (null)") << "--screenshot" << "wcdma" << chr << 1 << 3 << 0
                                                             << "wrote @";
    QTest::newRow("screenshot: character device 1,7 (full)") << "--screenshot" << "wcdma" << chr << 1 << 7 << 1
                                                             << "cannot write the screenshot @";
    QTest::newRow("screenshot: FIFO") << "--screenshot" << "wcdma" << "FIFO" << 0 << 0 << 1 << "FIFO";
    QTest::newRow("screenshot: socket") << "--screenshot" << "cdma" << "socket" << 0 << 0 << 1 << "socket";
    // Every other file the host writes, by the same rule.
    QTest::newRow("record: character device 1,3 (null)") << "--record" << "wcdma" << chr << 1 << 3 << 0
                                                         << "Recorded the modem to @";
    QTest::newRow("record: character device 1,7 (full)") << "--record" << "wcdma" << chr << 1 << 7 << 1
                                                         << "cannot record the modem to @: No space left on device";
    QTest::newRow("record: FIFO") << "--record" << "wcdma" << "FIFO" << 0 << 0 << 1
                                  << "cannot record the modem to @: it is a named pipe (FIFO), not a file";
    QTest::newRow("record: socket") << "--record" << "lte" << "socket" << 0 << 0 << 1 << "it is a socket, not a file";
    QTest::newRow("signal log: character device 1,3 (null)") << "--signal-log" << "wcdma" << chr << 1 << 3 << 0 << "";
    QTest::newRow("signal log: character device 1,7 (full)")
        << "--signal-log" << "wcdma" << chr << 1 << 7 << 1 << "cannot write the signal log to @: No space left on device";
    QTest::newRow("signal log: FIFO") << "--signal-log" << "wcdma" << "FIFO" << 0 << 0 << 1
                                      << "cannot write the signal log to @: it is a named pipe (FIFO), not a file";
    QTest::newRow("signal picture: character device 1,7 (full)")
        << "--signal-png" << "lte" << chr << 1 << 7 << 1 << "cannot write the signal picture to @: No space left on device";
    QTest::newRow("signal picture: FIFO") << "--signal-png" << "lte" << "FIFO" << 0 << 0 << 1
                                          << "cannot write the signal picture to @: it is a named pipe (FIFO), not a file";
}
// clang-format on

void tst_Host::nodeTargets()
{
    QFETCH(QString, option);
    QFETCH(QString, profile);
    QFETCH(QString, kind);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // Nodes made in the test's own folder, never the system's /dev.
    const QString target = work(QStringLiteral("node"));
    // A non-empty answer is the reason the node could not be made; the row is then skipped and not
    // failed, since making a device node needs rights an ordinary user lacks.
    const QString why = makeNode(target, kind, unsigned(major), unsigned(minor));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    said.replace(QLatin1Char('@'), target);

    // A FIFO must not hold the host: runHost gives up (and fails the row) after its timeout.
    QStringList arguments{QStringLiteral("--modem"), profile, option, target};
    // The signal options would otherwise go on measuring; one second at an interval of 200 ms
    // keeps the run short and still produces rows.
    if (option.startsWith(QLatin1String("--signal-")))
        arguments += QStringList{QStringLiteral("--duration"), QStringLiteral("1"), QStringLiteral("--interval"),
                                 QStringLiteral("200")};
    const ProgramRun run = runHost(arguments);
    QVERIFY2(run.finished, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    // Both streams are searched, as success is reported on standard output and failure on standard
    // error.
    QVERIFY2((run.out + run.err).contains(said.toUtf8()), qPrintable(run.describe()));
    // A failure is the one line; a success says nothing on standard error.
    QCOMPARE(lines(run.err).size(), exitCode == 0 ? 0 : 1);
    // The node is still what it was: nothing was renamed over it.
    QCOMPARE(nodeKind(target), kind);
    // QDir::System makes the listing include FIFOs, sockets and devices, and QDir::Hidden the dot
    // files. The node being alone means that no temporary file was left beside it.
    QCOMPARE(QDir(m_work->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("node")});
}

namespace {
// Starts its program with a small file-size limit (ulimit -f).
class LimitedProcess : public QtCompat::ChildSetupProcess
{
public:
    // The limit is set in the child before the host starts and is kept across the exec, so it
    // binds the host and not the test. Soft and hard limit are equal, so a host without root's
    // rights cannot raise it again.
    explicit LimitedProcess(rlim_t bytes)
        : ChildSetupProcess([bytes] {
            rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        })
    {}
};
}

// clang-format off
void tst_Host::fileSizeLimit_data()
{
    // @ is the row's folder, in the arguments as well as in the expected text.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");

    QTest::newRow("export") << QStringList{"--export", "@/out.txt"}
                            << "The diagnostics information could not be saved.";
    QTest::newRow("export, CDMA window") << QStringList{"--modem", "cdma", "--export", "@/out.txt"}
                                         << "The diagnostics information could not be saved.";
    QTest::newRow("screenshot") << QStringList{"--screenshot", "@/out.png"} << "cannot write the screenshot @/out.png";
}
// clang-format on

void tst_Host::fileSizeLimit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_work->path());
    said.replace(QLatin1Char('@'), m_work->path());

    // Smaller than any export or screenshot: the write past it fails; the host reports it and
    // exits, rather than dying of SIGXFSZ.
    LimitedProcess process(200);
    process.setProcessEnvironment(headlessEnvironment());
    process.setWorkingDirectory(m_work->path());
    process.start(hostPath(), arguments);
    QVERIFY(process.waitForStarted(hostTimeoutMs));
    // A LimitedProcess does not stop itself on a timeout as a RunningHost does, so an overrunning
    // host is killed here before any check can leave the function.
    const bool finished = process.waitForFinished(hostTimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QByteArray out = process.readAllStandardOutput() + process.readAllStandardError();
    QVERIFY2(finished, out.constData());
    // Death by a signal would give CrashExit. NormalExit with code 1 shows that the host saw the
    // failed write and reported it itself.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, out.constData());
    QVERIFY2(process.exitCode() == 1, out.constData());
    QVERIFY2(out.contains(said.toUtf8()), out.constData());
    // Nothing half-written left: no export, no settings lock of the file dialog.
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.txt"))));
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.png"))));
    // Searches the whole home folder, hidden files included, because a settings lock may lie at
    // any depth below it.
    QDirIterator it(m_home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QVERIFY2(!file.endsWith(QLatin1String(".lock")), qPrintable(file));
    }
}

// clang-format off
void tst_Host::profileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    // Used by the plain file alone; the nodes have no size to set.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("said");

    // A FIFO without a writer blocked the open; a zero device was read until memory ran out.
    QTest::newRow("FIFO") << "FIFO" << 0 << 0 << qint64(0) << "not a regular file";
    QTest::newRow("character device 1,5 (zero)") << "character device" << 1 << 5 << qint64(0) << "not a regular file";
    QTest::newRow("socket") << "socket" << 0 << 0 << qint64(0) << "not a regular file";
    // 16 * 1024 * 1024 + 1 = 16777217, one byte over the limit, so the row also fixes the limit's
    // exact place.
    QTest::newRow("file of 16 MiB and one byte") << "file" << 0 << 0 << qint64(16 * 1024 * 1024 + 1)
                                                 << "16777217 bytes, larger than a profile can be (at most 16 MiB)";
}
// clang-format on

void tst_Host::profileThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(qint64, size);
    QFETCH(QString, said);

    const QString profile = work(QStringLiteral("modem.json"));
    if (kind == QLatin1String("file")) {
        // Sparse: the size is what counts, not the blocks.
        QFile file(profile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing an empty file this way writes no data, so the test costs neither time nor 16 MiB
        // of disk.
        QVERIFY(file.resize(size));
    } else {
        const QString why = makeNode(profile, kind, unsigned(major), unsigned(minor));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    const QString target = work(QStringLiteral("out.txt"));
    const ProgramRun run = runHost({QStringLiteral("--modem"), profile, QStringLiteral("--export"), target});
    QVERIFY2(run.finished, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == 1, qPrintable(run.describe()));
    const QStringList errors = lines(run.err);
    QCOMPARE(errors.size(), 1);
    // The profile's path, a colon and the reason must stand together, so the message says which
    // file is meant.
    QVERIFY2(errors.first().contains(profile + QStringLiteral(": ") + said), qPrintable(errors.first()));
    QVERIFY(!QFileInfo::exists(target));
}

void tst_Host::helpAndVersion()
{
    const ProgramRun version = runHost({QStringLiteral("--version")});
    QVERIFY2(version.finished && version.exitCode == 0, qPrintable(version.describe()));
    // The two literals join to one at compile time. The comparison is exact: the version line and
    // nothing else.
    QCOMPARE(lines(version.out), QStringList{QStringLiteral("diagnosis-host " DIAG_HOST_VERSION)});

    const ProgramRun help = runHost({QStringLiteral("--help")});
    QVERIFY2(help.finished && help.exitCode == 0, qPrintable(help.describe()));
    const QString text = QString::fromUtf8(help.out);
    // Looks for the options with the placeholders of their values, so a renamed option or value
    // shows. The list is a selection: an option added to the host needs no change here.
    for (const char *option : {"--modem <PROFILE>", "--base-dir <DIR>", "--lang <CODE>", "--rtl", "--export <FILE>",
                               "--screenshot <FILE>", "--tab <N>", "--help", "--version"})
        QVERIFY2(text.contains(QLatin1String(option)), option);
    for (const char *profile : {"wcdma", "lte", "td-scdma", "cdma", "no-device"})
        QVERIFY2(text.contains(QLatin1String(profile)), profile);
}

// ---------------------------------------------------------------------------------------------
// Screenshots, checked against the same dialog opened here from the same profile

QWidget *tst_Host::openReferenceDialog(const QString &profile, bool rtl)
{
    // The plug-in is loaded and initialised on the first call and kept for later ones. What
    // follows this block is set up anew on each call and undone by closeReferenceDialog().
    if (!m_plugin) {
        m_loader.setFileName(buildBaseDir() + QStringLiteral("/" DIAG_PLUGIN_SUBDIR "/libDiagnosisPlugin.so"));
        QObject *instance = m_loader.instance();
        if (!instance) {
            qWarning("%s", qPrintable(m_loader.errorString()));
            return nullptr;
        }
        m_plugin = qobject_cast<IUIPlugin *>(instance);
        m_notify = qobject_cast<INotify *>(instance);
        // The host's own version is the software version the dialog shows, in the host's font.
        QCoreApplication::setApplicationVersion(QStringLiteral(DIAG_HOST_VERSION));
        QApplication::setFont(HostStyle::font());
        // The plug-in finds its configuration below this folder, so the path must be set before
        // Init().
        CommonUtils::SetPluginLibraryPath(buildBaseDir());
        if (!m_plugin || !m_plugin->Init())
            return nullptr;
    }
    // Clears the previous row's modem before the new profile is loaded.
    ZemoSim::reset();
    QString error;
    if (!ZemoSim::loadProfile(buildBaseDir() + QStringLiteral("/profiles/%1.json").arg(profile), &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    // The language is fixed to English. It matches the host runs of screenshot(), which pass no
    // --lang and have the C locale.
    if (!Change::installTranslation(buildBaseDir() + QStringLiteral("/translations"), QStringLiteral("DiagnosisPlugin"),
                                    QStringLiteral("en")))
        return nullptr;
    // The siblings are taken from the profile's own host section, so this has to follow
    // loadProfile(). The result tells which of them are present, and only those are registered.
    const int present = m_siblings.configure(ZemoSim::hostSection());
    m_siblings.registerIn(Startup::CreatePluginContainer(), present);
    // Applies to the whole test process; closeReferenceDialog() sets it back to left to right for
    // the tests that follow.
    QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);

    m_referenceHost.reset(new QWidget);
    m_referenceHost->resize(560, 360);
    m_referenceHost->show();
    if (!m_plugin->ShowWindow(m_referenceHost.get()))
        return nullptr;
    // Looks for the dialog among the host widget's descendants and takes the one that is visible,
    // as a dialog that exists but is hidden is not the one ShowWindow() opened.
    const QList<ExtendDialog *> dialogs = m_referenceHost->findChildren<ExtendDialog *>();
    for (ExtendDialog *dialog : dialogs) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Undoes what openReferenceDialog() set up for one dialog. It may be called when nothing is open,
// which cleanup() relies on after every row.
void tst_Host::closeReferenceDialog()
{
    if (!m_referenceHost)
        return;
    if (m_notify)
        m_notify->Notify(HostEvent::ApplicationClosing);
    // Objects that asked for deleteLater() are destroyed now. Otherwise they would wait for an
    // event loop that may not run again before the next row, while the widget they belong to is
    // deleted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_referenceHost.reset();
    if (PluginContainer *container = Startup::GetPluginContainer()) {
        // The siblings leave the container while it still exists; destroying it comes second.
        m_siblings.unregisterFrom(container);
        Startup::DestroyPluginContainer();
    }
    Change::removeTranslation();
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// clang-format off
void tst_Host::screenshot_data()
{
    // One row per page, plus those that change the layout: LTE on the page whose rows depend on
    // the network, the mirrored window, and the CDMA window, which has no pages.
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("rtl");

    QTest::newRow("Device page") << "wcdma" << 0 << false;
    QTest::newRow("Network settings page") << "wcdma" << 1 << false;
    QTest::newRow("SIM/USIM page") << "wcdma" << 2 << false;
    QTest::newRow("Network status page") << "wcdma" << 3 << false;
    QTest::newRow("Network status page on LTE") << "lte" << 3 << false;
    QTest::newRow("right to left") << "wcdma" << 0 << true;
    QTest::newRow("CDMA window") << "cdma" << 0 << false;
}
// clang-format on

void tst_Host::screenshot()
{
    QFETCH(QString, profile);
    QFETCH(int, tab);
    QFETCH(bool, rtl);

    const QString file = work(QStringLiteral("shot.png"));
    QStringList arguments{QStringLiteral("--modem"),      profile,
                          QStringLiteral("--screenshot"), file,
                          QStringLiteral("--tab"),        QString::number(tab)};
    if (rtl)
        arguments.append(QStringLiteral("--rtl"));
    const ProgramRun run = runHost(arguments);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    // A single line on standard output, naming the file; it is checked before the picture so that
    // a wrong path is reported as such.
    QCOMPARE(lines(run.out).size(), 1);
    QVERIFY2(lines(run.out).first().startsWith(QStringLiteral("wrote %1: ").arg(file)), run.out.constData());

    const QImage shot(file, "PNG");
    QVERIFY2(!shot.isNull(), qPrintable(file));

    QWidget *dialog = openReferenceDialog(profile, rtl);
    QVERIFY(dialog);
    QWidget *page = dialog;
    // The tabbed window has this widget and the CDMA window does not. Without it the whole dialog
    // stands for the page, and the tab number of 0 has nothing to select.
    if (auto *tabs = dialog->findChild<QTabWidget *>(DiagnosisContract::objectName(QStringLiteral("tabWidgetDiag")))) {
        QVERIFY(tab < tabs->count());
        tabs->setCurrentIndex(tab);
        page = tabs->widget(tab);
    }
    // Settled the way the host lets it settle before its grab.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Equal sizes come first: the comparison below uses the positions of the labels here as
    // positions in the host's picture.
    QCOMPARE(shot.size(), dialog->size());
    // Converted to the format of the picture from the file, so that the two are compared in like
    // form.
    const QImage reference = dialog->grab().toImage().convertToFormat(shot.format());
    QCOMPARE(reference.size(), shot.size());

    // Every row of the page holds drawn text, and the text the dialog here draws: the page
    // asked for, filled from the profile, laid out the same way.
    const QList<QLabel *> labels = page->findChildren<QLabel *>(QRegularExpression(
        QLatin1Char('^') + QRegularExpression::escape(DiagnosisContract::nameLabelObjectName(QString()))));
    int rows = 0;
    for (QLabel *label : labels) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++rows;
        // The label's rectangle in the coordinates of the dialog, which are also those of the
        // screenshot.
        const QRect area(label->mapTo(dialog, QPoint(0, 0)), label->size());
        // Needed before the pixel helpers run, as they read the first image without checking its
        // bounds.
        QVERIFY2(QRect(QPoint(0, 0), shot.size()).contains(area), qPrintable(label->objectName()));
        const int ink = inkPixels(shot, area);
        // A blank area would agree with nothing useful: this asks for drawn text first, the
        // comparison below for the right text.
        QVERIFY2(ink >= 10,
                 qPrintable(
                     QStringLiteral("%1 (\"%2\"): %3 drawn pixels").arg(label->objectName(), label->text()).arg(ink)));
        const int differing = differingPixels(shot, reference, area);
        // At most one pixel in fifty may differ, 2 percent. A label of 100 by 20 has 2000 pixels,
        // so 40 may differ.
        QVERIFY2(differing * 50 <= area.width() * area.height(),
                 qPrintable(QStringLiteral("%1 (\"%2\"): %3 of %4 pixels differ from the dialog opened here")
                                .arg(label->objectName(), label->text())
                                .arg(differing)
                                .arg(area.width() * area.height())));
    }
    // Guards the loop: if the label names changed and no label matched, the row would otherwise
    // pass without having compared anything.
    QVERIFY2(rows >= 4, qPrintable(QString::number(rows)));
}

// ---------------------------------------------------------------------------------------------
// A real X server

void tst_Host::realWindowUnderXvfb()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), false), qPrintable(m_x->error()));

    QProcessEnvironment env = headlessEnvironment();
    // The display and the platform are both named, so the host cannot fall back to the offscreen
    // platform and pass without a real window.
    env.insert(QStringLiteral("DISPLAY"), m_x->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Both categories are needed: the host's own steps come from diagnosis.host, the plug-in's
    // from the default category.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true\ndefault.debug=true"));

    // The user's way: the window opens with the diagnostics window on it, the profile's device
    // events arrive while both are open, and closing the host window lets the plug-in go.
    const ProgramRun window =
        runHost({QStringLiteral("--close-after-ms"), QStringLiteral("1500"), QStringLiteral("--trace")}, env);
    QVERIFY2(window.finished && window.exitCode == 0, qPrintable(window.describe()));
    const QStringList trace = lines(window.err);
    // The index of the first trace line at or after the given one that holds the text, or -1.
    const auto at = [&](const QString &text, int from) {
        for (int i = from; i < trace.size(); ++i) {
            if (trace.at(i).contains(text))
                return i;
        }
        return -1;
    };
    int step = 0;
    // The expected life of a window run, in order. Other lines may stand between these; only a
    // missing step or a wrong order fails.
    for (const char *text :
         {"diagnosis.host: platform xcb", "diagnosis.host: ShowWindow: shown",
          "DiagnosticsUIPlugin.cpp: onDeviceAvailable: called",
          "diagnosis.host: closing the host window; diagnostics window open", "diagnosis.host: Notify(0x1004)",
          "DiagnosticsUIPlugin.cpp: Notify: called", "DiagnosticsUIPlugin.cpp: onDlgClose: called",
          "diagnosis.host: ReleaseResources", "diagnosis.host: UnSDKRegisterEvent", "UnSDKRegisterEvent called",
          "diagnosis.host: unloaded the plug-in"}) {
        const int found = at(QLatin1String(text), step);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" missing or out of order in:\n%2")
                                            .arg(QLatin1String(text), trace.join(QLatin1Char('\n')))));
        // The next search starts behind the line just found, so one line cannot serve for two
        // steps.
        step = found + 1;
    }

    // A screenshot on the X server, with the same teardown.
    const QString file = work(QStringLiteral("x11.png"));
    // The screenshot run goes through the same X server and environment, so the trace on standard
    // error is still there to be checked.
    const ProgramRun shot =
        runHost({QStringLiteral("--screenshot"), file, QStringLiteral("--tab"), QStringLiteral("3")}, env);
    QVERIFY2(shot.finished && shot.exitCode == 0, qPrintable(shot.describe()));
    QVERIFY(shot.err.contains("diagnosis.host: platform xcb"));
    QVERIFY(shot.err.contains("diagnosis.host: UnSDKRegisterEvent"));
    const QImage image(file, "PNG");
    QVERIFY2(!image.isNull(), qPrintable(file));
    QVERIFY2(image.width() >= 200 && image.height() >= 200,
             qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
    // The size alone would accept an empty window. Five hundred pixels far from the background
    // colour show that text was drawn.
    QVERIFY2(inkPixels(image, image.rect()) >= 500, "the screenshot shows no text");
}

// Refresh says in the host's status bar when it read the modem, and a modem that comes back
// while the diagnostics window is open has its page read again, as Refresh would; on a real X
// server with a window manager, Refresh pressed from the keyboard.
void tst_Host::refreshFeedbackUnderXvfb()
{
    const QStringList missing = XSession::missingPrograms(true);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));

    // The shipped modem, taken away and brought back while the windows are open.
    QJsonObject profile =
        QJsonDocument::fromJson(readFileBytes(sourceDir() + QStringLiteral("/profiles/wcdma.json"))).object();
    // Read from the profile and not written out here, so the test follows the shipped sample if
    // its number changes.
    const QString imei =
        profile.value(QStringLiteral("DevSrv_GetImeiInfo")).toObject().value(QStringLiteral("imei")).toString();
    QVERIFY(!imei.isEmpty());
    QJsonArray events;
    // Pairs of a time in milliseconds and an event number. The first two come at the start; the
    // other three lie between 2500 and 3100 ms, late enough for the window to be open before the
    // modem goes. The test checks that order from the trace and does not take it for granted.
    for (const auto &event : {std::pair<int, int>{100, 6000}, {300, 6014}, {2500, 6601}, {2900, 6000}, {3100, 6014}})
        events.append(QJsonObject{{"afterMs", event.first}, {"event", event.second}});
    profile.insert(QStringLiteral("events"), events);
    const QString profileFile = work(QStringLiteral("comes-back.json"));
    QVERIFY(writeFileBytes(profileFile, QJsonDocument(profile).toJson()));

    QProcessEnvironment env = m_x->clientEnvironment(m_home->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true\ndefault.debug=true"));
    RunningHost host;
    host.process.setProcessEnvironment(env);
    host.process.start(hostPath(), {QStringLiteral("--modem"), profileFile, QStringLiteral("--trace")});
    QVERIFY(host.process.waitForStarted(hostTimeoutMs));
    // Splits the collected output afresh on each call, so it also sees what arrived since the last
    // one.
    const auto said = [&] { return lines(host.err); };
    // Index of the first line at or after `from` that holds the text, or -1.
    const auto at = [&](const QString &text, int from) {
        // A start of -1 from a search that failed counts as 0, so a missing step leads to a clear
        // failure in the comparison and not to an index out of range.
        const QStringList trace = said();
        for (int i = qMax(0, from); i < trace.size(); ++i) {
            if (trace.at(i).contains(text))
                return i;
        }
        return -1;
    };
    const auto explain = [&](const char *what) {
        return qPrintable(QStringLiteral("%1 in:\n%2").arg(QLatin1String(what), said().join(QLatin1Char('\n'))));
    };
    const QByteArray readAt = "diagnosis.host: read time in the status bar: Read at ";

    // Back: the page is read again once the modem is read whole, not while it is away.
    QVERIFY2(host.waitForError("diagnosis.host: the modem is read again", hostTimeoutMs), explain("no read on return"));
    QVERIFY2(host.waitForError(readAt, 5000), explain("no read time"));
    const int away = at(QStringLiteral("onDeviceUnavailable: called"), 0);
    const int shown = at(QStringLiteral("diagnosis.host: ShowWindow: shown"), 0);
    QVERIFY2(shown >= 0 && away > shown, explain("the window opened after the modem went away"));
    QVERIFY2(at(QString::fromLatin1(readAt), 0) > away, explain("a read time before the modem came back"));
    // From here on each search starts where the previous one ended. The indexes form a chain:
    // away, back on the network, Refresh, the IMEI read, the read time. A step that happened
    // earlier for another reason does not count.
    const int back = at(QStringLiteral("diagnosis.host: status bar: Meridian Mobile"), away);
    const int refreshed = at(QStringLiteral("onButtonRefreshClicked: called"), back);
    QVERIFY2(back > away && refreshed > back, explain("no Refresh after the modem was back"));
    // The page's values, read from the modem (not the unknown text of a modem away).
    const int imeiRead = at(QStringLiteral("ZEMO_DevSrv_GetImeiInfo returned: %1, 0").arg(imei), refreshed);
    const int readTime = at(QString::fromLatin1(readAt), refreshed);
    QVERIFY2(imeiRead > refreshed && readTime > imeiRead, explain("the page was not read before its read time"));
    QVERIFY2(QRegularExpression(QStringLiteral("Read at \\d\\d:\\d\\d:\\d\\d$")).match(said().at(readTime)).hasMatch(),
             explain("the read time is not HH:MM:SS"));

    // The user's Refresh: from Cancel, which has the focus, Tab leads to Refresh.
    const QStringList dialogs = m_x->windowsTitled(QStringLiteral("Diagnostics"));
    QCOMPARE(dialogs.size(), 1);
    // The number of lines so far marks the border between the automatic Refresh and the one by
    // keyboard; searches from here on see only the latter.
    const int before = said().size();
    // The window is activated and waited for before the keys are sent. Tab moves the focus to
    // Refresh and the space bar presses it.
    QVERIFY(!m_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                  dialogs.first(), QStringLiteral("key"), QStringLiteral("--window"),
                                                  dialogs.first(), QStringLiteral("Tab"), QStringLiteral("space")})
                 .isNull());
    QElapsedTimer timer;
    timer.start();
    // waitForError() would return at once here, since the text is already in the output from the
    // first Refresh. The loop therefore looks only at lines after the border.
    while (at(QString::fromLatin1(readAt), before) < 0 && timer.elapsed() < 10000
           && host.process.state() == QProcess::Running) {
        host.process.waitForReadyRead(100);
        host.err += host.process.readAllStandardError();
    }
    const int pressed = at(QStringLiteral("onButtonRefreshClicked: called"), before);
    QVERIFY2(pressed >= before && at(QString::fromLatin1(readAt), pressed) > pressed,
             explain("no read time for Refresh"));
    // The host has no --close-after-ms in this test, so it must still be running; its RunningHost
    // ends it.
    QCOMPARE(host.process.state(), QProcess::Running);
}

void tst_Host::readAtText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English") << "en"
                             << "Read at 09:05:07";
    QTest::newRow("German") << "de"
                            << "Gelesen um 09:05:07";
}

// The status bar's words for a read.
void tst_Host::readAtText()
{
    QFETCH(QString, language);
    QFETCH(QString, shown);
    QTranslator translator;
    QVERIFY(translator.load(buildBaseDir() + QStringLiteral("/translations/diagnosis-host_%1.qm").arg(language)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The guard is declared after the translator and so runs before it is destroyed. It also runs
    // when a check fails, which keeps the language from reaching later tests.
    const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    SimulatedSiblings siblings;
    HostWindow window(QStringLiteral("wcdma"), false, &siblings, true);
    // Empty before the first read: the time appears only once a page was read.
    QVERIFY(window.readAt().isEmpty());
    // Single-digit parts on purpose: 9, 5 and 7 must come out as 09:05:07.
    window.showReadAt(QTime(9, 5, 7));
    QCOMPARE(window.readAt(), shown);
    auto *label = window.findChild<QLabel *>(QStringLiteral("HostWindow_labelReadAt"));
    QVERIFY(label);
    QCOMPARE(label->text(), window.readAt());
    // The label has to sit in the status bar itself; one that exists elsewhere in the window would
    // pass the text check alone.
    QCOMPARE(label->parentWidget(), window.statusBar());
}

// clang-format off
void tst_Host::windowTrace_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("state");   // XDG_STATE_HOME: "unset", "file" (unusable), or a folder under @
    QTest::addColumn<bool>("trace");      // --trace
    QTest::addColumn<QString>("log");     // where the trace lands, under @; empty: on standard error

    QTest::newRow("state folder") << "offscreen" << "@/state" << false << "@/state/diagnosis-host/trace.log";
    QTest::newRow("state folder unset") << "offscreen" << "unset" << false
                                        << "@/home/.local/state/diagnosis-host/trace.log";
    QTest::newRow("state folder unusable: cache") << "offscreen" << "file" << false
                                                  << "@/home/.cache/diagnosis-host/trace.log";
    QTest::newRow("--trace") << "offscreen" << "@/state" << true << "";
    QTest::newRow("X server") << "xcb" << "@/state" << false << "@/state/diagnosis-host/trace.log";
    QTest::newRow("X server, --trace") << "xcb" << "@/state" << true << "";
}
// clang-format on

void tst_Host::windowTrace()
{
    QFETCH(QString, platform);
    QFETCH(QString, state);
    QFETCH(bool, trace);
    QFETCH(QString, log);

    QProcessEnvironment env = headlessEnvironment();
    // A home below m_work, so that the fallback folders of the log can be written as @ paths in
    // the rows and are covered by the search for stray logs.
    env.insert(QStringLiteral("HOME"), work(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), work(QStringLiteral("home/.cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform == QLatin1String("xcb")) {
        const QStringList missing = XSession::missingPrograms(true);
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
        m_x.reset(new XSession);
        QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));
        env.insert(QStringLiteral("DISPLAY"), m_x->display());
    }
    if (state == QLatin1String("unset")) {
        env.remove(QStringLiteral("XDG_STATE_HOME"));
    } else if (state == QLatin1String("file")) {
        QVERIFY(writeFileBytes(work(QStringLiteral("plain")), "a file, not a folder\n"));
        // The state folder is a plain file here, so no folder can be created below it and the host
        // has to use its next choice.
        env.insert(QStringLiteral("XDG_STATE_HOME"), work(QStringLiteral("plain")));
    } else {
        env.insert(QStringLiteral("XDG_STATE_HOME"), state.replace(QLatin1Char('@'), m_work->path()));
    }
    // An empty path stays empty, which is how the rows with --trace say that no file is expected.
    log.replace(QLatin1Char('@'), m_work->path());
    // An earlier session's log is kept beside the new one.
    if (!log.isEmpty())
        QVERIFY(writeFileBytes(log, "an earlier session\n"));

    QStringList arguments{QStringLiteral("--close-after-ms"), QStringLiteral("1500")};
    if (trace)
        arguments.append(QStringLiteral("--trace"));
    // The same run for all rows: a window that closes itself after 1.5 s and exits with 0.
    const ProgramRun run = runHost(arguments, env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY2(run.out.isEmpty(), qPrintable(run.describe()));
    const QByteArray pluginTrace = "DiagnosticsUIPlugin.cpp: Init: called";
    if (log.isEmpty()) {
        QVERIFY2(run.err.contains(pluginTrace), qPrintable(run.describe()));
        // With --trace no log file may appear anywhere in the row's folder, whatever the state
        // folder was set to.
        QDirIterator files(m_work->path(), {QStringLiteral("trace.log")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), qPrintable(files.next()));
        return;
    }
    // A healthy start says nothing on the terminal.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.describe()));
    const QByteArray written = readFileBytes(log);
    QVERIFY2(written.contains(pluginTrace), written.left(2000).constData());
    QVERIFY(written.contains("DiagnosticsUIPlugin.cpp: ShowWindow"));
    // The earlier text must have moved to the .old file complete, neither mixed with the new trace
    // nor lost.
    QCOMPARE(readFileBytes(log + QStringLiteral(".old")), QByteArray("an earlier session\n"));
}

// clang-format off
void tst_Host::headlessLeavesSettingsAlone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("settingsBefore");

    QTest::newRow("export, no settings yet") << QStringList{"--export", "@/out.txt"} << false;
    QTest::newRow("export, the user's settings") << QStringList{"--export", "@/out.txt"} << true;
    QTest::newRow("export over a file, the user's settings") << QStringList{"--export", "@/existing.txt"} << true;
    QTest::newRow("CDMA export, the user's settings") << QStringList{"--modem", "cdma", "--export", "@/out.txt"} << true;
    QTest::newRow("screenshot, the user's settings") << QStringList{"--screenshot", "@/out.png"} << true;
}
// clang-format on

void tst_Host::headlessLeavesSettingsAlone()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, settingsBefore);

    // Qt's file dialog keeps its history in QtProject.conf and rewrites it when it goes; a
    // headless run asks no dialog and leaves the user's configuration folder as it was.
    const QString config = work(QStringLiteral("config"));
    const QString settings = config + QStringLiteral("/QtProject.conf");
    // A file with content of its own: a rewrite by Qt would change the history or the last visited
    // folder even if the file stayed.
    const QByteArray userSettings = "[FileDialog]\nhistory=@Invalid()\nlastVisited=file:///home/user/exports\n";
    QVERIFY(QDir().mkpath(config));
    if (settingsBefore) {
        QVERIFY(writeFileBytes(settings, userSettings));
        // An hour ago: a rewrite with the same text still shows in the time.
        QFile file(settings);
        // Changing a file's time needs it open. ReadWrite is used because it does not empty an
        // existing file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // When no settings file exists this time is not valid, but the row then returns before the
    // comparison.
    const QDateTime modified = QFileInfo(settings).lastModified();
    QVERIFY(writeFileBytes(work(QStringLiteral("existing.txt")), "an earlier export\n"));
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_work->path());

    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    const ProgramRun run = runHost(arguments, env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    // The full content of the folder, hidden files included, so a lock or a temporary file left
    // beside the settings is found too.
    QStringList left = QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!settingsBefore) {
        // With no settings before the run the folder has to be empty afterwards: a headless run
        // does not create them.
        QCOMPARE(left, QStringList());
        return;
    }
    QCOMPARE(left, QStringList{QStringLiteral("QtProject.conf")});
    QCOMPARE(readFileBytes(settings), userSettings);
    QCOMPARE(QFileInfo(settings).lastModified(), modified);
}

// clang-format off
void tst_Host::headlessFontsOnlyForPictures_data()
{
    QTest::addColumn<QStringList>("arguments");
    // True for the runs that draw. They are needed as the counterpart: they show that the missing
    // configuration is noticed at all when fonts are read.
    QTest::addColumn<bool>("readsFonts");

    QTest::newRow("export") << QStringList{"--export", "@/out.txt"} << false;
    QTest::newRow("CDMA export") << QStringList{"--modem", "cdma", "--export", "@/out.txt"} << false;
    QTest::newRow("record") << QStringList{"--record", "@/out.json"} << false;
    QTest::newRow("signal log") << QStringList{"--signal-log", "@/out.csv", "--duration", "1"} << false;
    QTest::newRow("screenshot") << QStringList{"--screenshot", "@/out.png"} << true;
    QTest::newRow("signal picture") << QStringList{"--signal-log", "@/out.csv", "--signal-png", "@/out.png",
                                                   "--duration", "1"} << true;
}
// clang-format on

void tst_Host::headlessFontsOnlyForPictures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, readsFonts);

    // A run that draws nothing never reads the system's font configuration (fontconfig's
    // parsing of it was a quarter of an export): with none to be found, fontconfig would say so.
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_work->path());
    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), work(QStringLiteral("no-such-fonts.conf")));
    const ProgramRun run = runHost(arguments, env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    // Compared in both directions. A run without pictures must not mention Fontconfig, and a run
    // with pictures must, or the silence of the first kind would prove nothing.
    QCOMPARE(run.err.contains("Fontconfig"), readsFonts);
}

// clang-format off
void tst_Host::windowChrome_data()
{
    QTest::addColumn<bool>("chrome");
    QTest::newRow("window") << true;
    QTest::newRow("headless: none") << false;
}
// clang-format on

void tst_Host::windowChrome()
{
    QFETCH(bool, chrome);
    // The headless modes show nothing of the host: no menu bar (which would ask the session
    // bus for a global menu), toolbar or status bar; its shortcuts still work.
    SimulatedSiblings siblings;
    // The last argument decides on the chrome; the row's value is then compared directly with
    // whether each part exists.
    HostWindow window(QStringLiteral("wcdma"), false, &siblings, false, chrome);
    QCOMPARE(window.findChild<QMenuBar *>() != nullptr, chrome);
    QCOMPARE(window.findChild<QToolBar *>() != nullptr, chrome);
    QCOMPARE(window.findChild<QStatusBar *>() != nullptr, chrome);
    // Without a menu bar or toolbar nothing holds the action, so it has to be added to the window
    // itself for its shortcut to work. With them it is not on the window's own list.
    QVERIFY(window.actions().contains(window.diagnosticsAction()) != chrome);
    QCOMPARE(window.diagnosticsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
}

// clang-format off
void tst_Host::offScreenWindows_data()
{
    QTest::addColumn<bool>("offScreen");
    QTest::newRow("on the screen") << false;
    QTest::newRow("kept off the screen") << true;
}
// clang-format on

void tst_Host::offScreenWindows()
{
    QFETCH(bool, offScreen);
    // A run that draws nothing keeps its windows off the screen: shown and visible, never
    // painted; the host window still says it is placed, which opens the diagnostics window.
    class CountingPaints : public QWidget
    {
    public:
        // Counts the paint events that reach the widget; the filter is judged by this number
        // staying at 0.
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    // Declared before the windows and therefore destroyed after them, so they are filtered for as
    // long as they exist. Its destruction also removes it from the application.
    OffScreenWindows filter;
    if (offScreen)
        qApp->installEventFilter(&filter);
    SimulatedSiblings siblings;
    HostWindow host(QStringLiteral("wcdma"), false, &siblings, false, false);
    // Connected before show(), so an early signal is not missed.
    QSignalSpy placed(&host, &HostWindow::placed);
    host.show();
    CountingPaints window;
    window.resize(200, 100);
    window.show();
    QTRY_COMPARE(placed.count(), 1);
    QVERIFY(window.isVisible());
    if (offScreen) {
        // Showing the absence of something needs a wait: 200 ms give a paint event that slipped
        // through the time to arrive.
        QTest::qWait(200);
        QCOMPARE(window.paints, 0);
    } else {
        QTRY_VERIFY(window.paints > 0);
    }
}

// clang-format off
void tst_Host::stopSignals_data()
{
    // The run names a branch in stopSignals(): what the host does, what it holds at that moment
    // and what must be gone afterwards.
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("signal");

    QTest::newRow("signal log on a port, SIGTERM") << "signal log" << SIGTERM;
    QTest::newRow("window, SIGINT") << "window" << SIGINT;
    QTest::newRow("window, SIGHUP") << "window" << SIGHUP;
    QTest::newRow("export waiting for its port, SIGTERM") << "waiting" << SIGTERM;
}
// clang-format on

void tst_Host::stopSignals()
{
    QFETCH(QString, run);
    QFETCH(int, signal);

    // Stopped by a signal, the host ends as the signal ends a process, once it has let go of
    // what it holds: the port's lock file, the plug-in, the log; at once while it waits.
    AtSimulatorProcess sim;
    const QString port = work(QStringLiteral("ttyModem"));
    // The same address for the two rows on a port. In the waiting row no simulator is started, so
    // the terminal does not exist and the host keeps waiting for it.
    QStringList arguments{QStringLiteral("--modem"), QStringLiteral("at:") + port};
    if (run == QLatin1String("signal log")) {
        QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Pty, port),
                 qPrintable(sim.errorOutput()));
        // A row every 100 ms for up to a minute, so the signal arrives in the middle of the
        // logging.
        arguments << QStringLiteral("--signal-log") << work(QStringLiteral("log.csv")) << QStringLiteral("--duration")
                  << QStringLiteral("60") << QStringLiteral("--interval") << QStringLiteral("100");
    } else if (run == QLatin1String("window")) {
        arguments = QStringList{QStringLiteral("--modem"), QStringLiteral("wcdma"), QStringLiteral("--trace"),
                                QStringLiteral("--close-after-ms"), QStringLiteral("60000")};
    } else {
        // Nothing listens for this export; its output file must not exist when the host was
        // stopped.
        arguments << QStringLiteral("--export") << work(QStringLiteral("out.txt"));
    }
    // The signals at their default, whatever the test itself inherited (a background job
    // ignores SIGINT).
    QtCompat::ChildSetupProcess host([] {
        for (int each : {SIGINT, SIGTERM, SIGHUP})
            std::signal(each, SIG_DFL);
    });
    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    if (run == QLatin1String("window"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.setWorkingDirectory(m_work->path());
    // waitForReadyRead() watches the current read channel. Without this it would wait for standard
    // output while the trace arrives on standard error.
    host.setReadChannel(QProcess::StandardError);
    host.start(hostPath(), arguments);
    const auto stop = qScopeGuard([&host] {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(5000);
        }
    });
    QVERIFY(host.waitForStarted(hostTimeoutMs));
    QByteArray err;
    // Until it holds what it should let go of: the port's lock file with a row written, the
    // plug-in loaded, the wait begun.
    const QString lockName = QStringLiteral("LCK..") + QString(port).replace(QLatin1Char('/'), QLatin1Char('_'));
    // Looks in both usual lock folders and returns the first match, or an empty string when the
    // port is not locked.
    const auto lockFile = [&lockName] {
        for (const char *folder : {"/run/lock", "/var/lock"}) {
            if (QFileInfo::exists(QLatin1String(folder) + QLatin1Char('/') + lockName))
                return QLatin1String(folder) + QLatin1Char('/') + lockName;
        }
        return QString();
    };
    QElapsedTimer timer;
    timer.start();
    // Tells whether the host has reached the point worth interrupting. The signal log needs the
    // lock and a complete row after the heading, the window its plug-in loaded. A waiting host has
    // nothing to show, so one second has to do.
    const auto holding = [&] {
        if (run == QLatin1String("signal log"))
            return !lockFile().isEmpty() && readFileBytes(work(QStringLiteral("log.csv"))).count('\n') >= 2;
        if (run == QLatin1String("window"))
            return err.contains("diagnosis.host: loaded ");
        return timer.elapsed() > 1000;
    };
    while (!holding() && timer.elapsed() < hostTimeoutMs && host.state() == QProcess::Running) {
        host.waitForReadyRead(100);
        err += host.readAllStandardError();
    }
    // Asked again after the loop, since the loop also ends on a timeout or when the host has gone.
    QVERIFY2(holding(), err.constData());

    QVERIFY(::kill(pid_t(host.processId()), signal) == 0);
    // Restarted to measure the stop alone. The wait allows 5 s, so a slow stop is reported with
    // its time and not only as a host that did not end.
    timer.restart();
    QVERIFY2(host.waitForFinished(5000), "the host did not stop");
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    err += host.readAllStandardError();
    // On Unix, QProcess reports a process ended by a signal as CrashExit and gives the signal's
    // number as the exit code. An ordinary exit after the signal would fail here, although it too
    // would have cleaned up.
    QCOMPARE(host.exitStatus(), QProcess::CrashExit);
    QCOMPARE(host.exitCode(), signal);
    if (run == QLatin1String("signal log")) {
        QVERIFY2(lockFile().isEmpty(), qPrintable(lockFile()));
        // A file that ends in a line break splits into its lines and one empty part: a heading and
        // one row give three. The empty last part shows that the signal did not cut a row in half.
        const QList<QByteArray> rows = readFileBytes(work(QStringLiteral("log.csv"))).split('\n');
        QVERIFY(rows.size() >= 3);
        QVERIFY(rows.first().startsWith("time"));
        QVERIFY2(rows.last().isEmpty(), "the last row is cut");
    } else if (run == QLatin1String("window")) {
        QVERIFY2(err.contains("diagnosis.host: unloaded the plug-in"), err.constData());
    } else {
        QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.txt"))));
    }
}

// clang-format off
void tst_Host::brokenConfigurationInWindow_data()
{
    // The content of the configuration file itself, except for the word "cut", which
    // brokenConfigurationInWindow() replaces.
    QTest::addColumn<QString>("content");  // "cut" for the shipped one cut inside its second tab
    QTest::addColumn<QString>("said");

    QTest::newRow("not XML") << "[function]\nSaveButton=true\n" << ": line 1, column 1: ";
    QTest::newRow("empty") << "" << ": line 1, column 0: Premature end of document.";
    QTest::newRow("cut short inside the second tab") << "cut" << ": Premature end of document.";
}
// clang-format on

void tst_Host::brokenConfigurationInWindow()
{
    QFETCH(QString, content);
    QFETCH(QString, said);

    QByteArray config = content.toUtf8();
    if (content == QLatin1String("cut")) {
        const QByteArray shipped = readFileBytes(shippedConfigPath());
        const int secondTab = shipped.indexOf("<tab ", shipped.indexOf("<tab ") + 1);
        QVERIFY(secondTab > 0);
        // The same cut as in failure(): 12 characters into the first item of the second tab, where
        // the file is well formed up to the end.
        config = shipped.left(shipped.indexOf("<item", secondTab) + 12);
    }
    const QString file = work(QStringLiteral("base/plugins/DiagnosisPlugin/DiagnosisConfig.xml"));
    QVERIFY(writeFileBytes(file, config));

    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    // The run ends by itself after one second. In a window a configuration that cannot be read is
    // a notice, so the exit code is still 0; the headless export of the same file in failure()
    // ends with 1.
    const ProgramRun run =
        runHost({QStringLiteral("--base-dir"), work(QStringLiteral("base")), QStringLiteral("--trace"),
                 QStringLiteral("--close-after-ms"), QStringLiteral("1000")},
                env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    // One line of the host's own, on standard error and in the window, naming file and place.
    const QStringList own = lines(run.err).filter(QRegularExpression(QStringLiteral("^diagnosis-host: ")));
    QCOMPARE(own.size(), 1);
    // Removes "diagnosis-host: ", which is 16 characters long, and leaves the message as the
    // window shows it.
    const QString line = own.first().mid(16);
    QVERIFY2(line.startsWith(QStringLiteral("cannot read %1: line ").arg(file)), qPrintable(line));
    QVERIFY2(line.contains(said), qPrintable(line));
    // The notice must repeat the message word for word, so terminal and window cannot say
    // different things.
    QVERIFY2(run.err.contains(QStringLiteral("diagnosis.host: notice: %1").arg(line).toUtf8()),
             qPrintable(run.describe()));
}

// clang-format off
void tst_Host::liveStatusUnderX_data()
{
    // The scenario names decide in liveStatusUnderX() which parts are started: simulator, bus,
    // ModemManager, a holder of the port, or none of them.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("shown");  // the status bar's last line; @ is the port

    QTest::newRow("muted simulator") << "muted" << "Modem not answering";
    QTest::newRow("disabled modem on ModemManager") << "disabled"
                                                    << "Modem 0 is disabled — enable it with mmcli -m 0 --enable";
    QTest::newRow("ModemManager stopped") << "no ModemManager" << "ModemManager is not running";
    QTest::newRow("ModemManager without modems") << "no modems" << "No modem";
    QTest::newRow("ModemManager, unknown selector") << "unknown selector" << "ModemManager has no modem 5";
    QTest::newRow("regular file") << "regular file" << "@ is not a serial port";
    QTest::newRow("port held by another program") << "busy" << "@ is in use by another program (ModemManager?)";
    QTest::newRow("terminal nobody may open")
        << "no permission" << "Cannot open @: permission denied — add yourself to the dialout group";
}
// clang-format on

void tst_Host::liveStatusUnderX()
{
    QFETCH(QString, scenario);
    QFETCH(QString, shown);

    const QStringList missing = XSession::missingPrograms(true);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
    const QString port = work(QStringLiteral("ttyModem"));
    // The three scenarios about a path in the file system. Of the others, the muted one uses a
    // socket and the rest go through ModemManager.
    const bool onPort = scenario == QLatin1String("regular file") || scenario == QLatin1String("busy")
                        || scenario == QLatin1String("no permission");
    const bool modemManager = scenario != QLatin1String("muted") && !onPort;
    // Checked before anything starts. Without root the test's user owns the simulator's terminal
    // and may open it, so the permission failure cannot be produced.
    if (scenario == QLatin1String("no permission") && ::getuid() != 0)
        QSKIP("the terminal is this user's own: run as root to try it as nobody");
    if (modemManager && ModemManagerProcess::executable().isEmpty())
        QSKIP("ModemManager is not installed (scripts/setup.sh installs it)");

    // The parts, each a process of this test's own.
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));
    const QString socket = work(QStringLiteral("modem.sock"));
    AtSimulatorProcess sim;
    PrivateBus bus;
    ModemManagerProcess manager;
    // The address of the muted simulator; the scenarios on a port or on ModemManager replace it
    // further down.
    QString modem = QStringLiteral("at:unix:") + socket;
    // A selector is unknown only beside modems that it does not name (with none, one may come).
    const bool withModem = scenario == QLatin1String("disabled") || scenario == QLatin1String("unknown selector");
    // The simulator behind a socket serves the muted scenario directly and the two ModemManager
    // scenarios as the modem that is added to the manager.
    if (scenario == QLatin1String("muted") || withModem) {
        QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Socket, socket),
                 qPrintable(sim.errorOutput()));
    }
    if (scenario == QLatin1String("muted"))
        QCOMPARE(sim.control("mute"), QStringLiteral("ok"));
    // Declared after the simulator, so it is destroyed first: the program holding the port ends
    // while the port still exists.
    RunningHost holder;
    if (scenario == QLatin1String("regular file")) {
        QVERIFY(writeFileBytes(port, "AT\r\nOK\r\n"));
    } else if (onPort) {
        // Busy and no permission need a real terminal; what differs is who holds it or who tries
        // to open it.
        QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Pty, port),
                 qPrintable(sim.errorOutput()));
    }
    if (onPort)
        modem = QStringLiteral("at:") + port;
    if (scenario == QLatin1String("busy")) {
        holdModem(holder, modem);
        if (QTest::currentTestFailed())
            return;
    }
    shown.replace(QLatin1Char('@'), port);
    if (modemManager) {
        // The bus comes first in every ModemManager scenario, including the one without a manager:
        // the host must find a bus that works and nobody on it.
        QVERIFY2(bus.start(), qPrintable(bus.errorOutput()));
        if (scenario != QLatin1String("no ModemManager"))
            QVERIFY2(manager.start(bus, work(QStringLiteral("ModemManager.log"))), qPrintable(manager.lastError()));
        if (withModem)
            QVERIFY2(!manager.addModem(QStringLiteral("modem-a"), socket).isEmpty(), qPrintable(manager.lastError()));
        // With one modem added, 5 is a number that none has. The other scenarios leave the choice
        // of the modem to the host.
        modem = scenario == QLatin1String("unknown selector") ? QStringLiteral("modemmanager:5")
                                                              : QStringLiteral("modemmanager");
    }

    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_x->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    // Points the host at the private bus, so a ModemManager running on the machine is neither seen
    // nor touched.
    if (modemManager)
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    const bool asNobody = scenario == QLatin1String("no permission");
    QString program = hostPath();
    if (asNobody) {
        // Fills in the program and changes the environment. An empty program means that a check in
        // it failed and the test is already marked so.
        prepareHostForNobody(&program, &env);
        if (program.isEmpty())
            return;
    }
    RunningHost host(asNobody);
    host.process.setProcessEnvironment(env);
    host.process.setWorkingDirectory(m_work->path());
    host.process.start(program, {QStringLiteral("--modem"), modem, QStringLiteral("--trace"),
                                 // A muted modem is known as such only after its silence: the wait
                                 // for a slow modem must not end before that.
                                 QStringLiteral("--ready-timeout"),
                                 scenario == QLatin1String("muted") ? QStringLiteral("15000") : QStringLiteral("300"),
                                 QStringLiteral("--close-after-ms"), QString::number(hostTimeoutMs)});
    QVERIFY(host.process.waitForStarted(hostTimeoutMs));
    // The line break belongs to the searched text: it makes the match end with the line, so "No
    // modem" is not satisfied by a longer status that begins the same way.
    const QByteArray line = "diagnosis.host: status bar: " + shown.toUtf8() + '\n';
    // On failure this lists the statuses that were shown and the host's own messages, not the
    // whole trace.
    QVERIFY2(host.waitForError(line, 20000),
             qPrintable(statusTrace(host.err).join(QLatin1String(" | ")) + QLatin1Char('\n')
                        + lines(host.err).filter(QStringLiteral("diagnosis-host: ")).join(QLatin1Char('\n'))));
    // The reason stays on screen: no modal dialog full of "Unknown" covers it, also once the
    // wait for a slow modem is over.
    QVERIFY2(host.waitForError("diagnosis.host: the modem is kept away", 20000), host.err.right(3000).constData());
    // Checked after the wait for a slow modem has ended, because the dialog could also open late,
    // at the end of that wait.
    QVERIFY2(!host.err.contains("ShowWindow: shown"), host.err.right(3000).constData());
    const QStringList windows = m_x->windowsTitled(QStringLiteral("Connection Manager"));
    QCOMPARE(windows.size(), 1);
    // Asked for, it opens; the status bar keeps the reason. A key sent before the window takes
    // input is lost: pressed again until the window opens.
    QElapsedTimer asked;
    asked.start();
    bool opened = false;
    while (!opened && asked.elapsed() < 15000) {
        m_x->run(QStringLiteral("xdotool"),
                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first(), QStringLiteral("key"),
                  QStringLiteral("--window"), windows.first(), QStringLiteral("ctrl+d")});
        // A second per key press; waitForError() keeps collecting, so a window that opens late is
        // still seen on the next round.
        opened = host.waitForError("diagnosis.host: ShowWindow: shown", 1000);
    }
    QVERIFY2(opened, host.err.right(3000).constData());
}

// The signal view is a window of its own: the diagnostics dialog, modal to the main window,
// neither keeps it from opening (Ctrl+G from the dialog) nor blocks its buttons.
void tst_Host::signalViewBesideTheDialog()
{
    const QStringList missing = XSession::missingPrograms(true);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));
    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_x->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    RunningHost host;
    host.process.setProcessEnvironment(env);
    host.process.start(hostPath(),
                       {QStringLiteral("--trace"), QStringLiteral("--close-after-ms"), QString::number(hostTimeoutMs)});
    QVERIFY(host.process.waitForStarted(hostTimeoutMs));
    // The test needs the dialog open before it looks for windows, as the active window is taken to
    // be the dialog.
    QVERIFY2(host.waitForError("diagnosis.host: ShowWindow: shown", hostTimeoutMs), host.err.right(3000).constData());

    // Waits up to 10 s for exactly one window with the title and returns its id. None, or several,
    // give an empty string.
    const auto windowTitled = [this](const QString &title) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QStringList windows = m_x->windowsTitled(title);
            if (windows.size() == 1 || timer.elapsed() > 10000)
                return windows.size() == 1 ? windows.first() : QString();
            QTest::qWait(100);
        }
    };
    // Activates the window and sends one key to it; false when xdotool could not be run to its
    // end.
    const auto press = [this](const QString &window, const QString &key) {
        return !m_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                                     QStringLiteral("key"), QStringLiteral("--window"), window, key})
                    .isNull();
    };
    // The dialog is the active window once it is shown and framed.
    const QString hostWindow = windowTitled(QStringLiteral("Connection Manager"));
    QVERIFY(!hostWindow.isEmpty());
    QString dialog;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        // The dialog is found as the active window that is not the main window, which also shows
        // that it really has the input before keys are sent to it.
        dialog = m_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
        if (!dialog.isEmpty() && dialog != hostWindow)
            break;
        QTest::qWait(100);
    }
    QVERIFY2(!dialog.isEmpty() && dialog != hostWindow, "the diagnostics dialog never became active");

    // A key sent before a window takes input is lost, so each is pressed again until what it
    // opens is there; a view the dialog blocks never answers.
    const auto pressUntil = [&](const QString &window, const QString &key, const QString &opens) {
        // Up to 15 s of attempts, each one key press and a second of looking for the new window.
        // The result of a single press is ignored, since only the window that opens counts.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            press(window, key);
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < 1000) {
                const QStringList windows = m_x->windowsTitled(opens);
                if (windows.size() == 1)
                    return windows.first();
                QTest::qWait(100);
            }
        }
        return QString();
    };
    // The key goes to the dialog and not to the main window: it is the dialog, modal to the main
    // window, that must let the shortcut through.
    const QString signal = pressUntil(dialog, QStringLiteral("ctrl+g"), QStringLiteral("Signal"));
    QVERIFY2(!signal.isEmpty(), "Ctrl+G in the diagnostics dialog opened no signal view");
    // Its Save CSV button answers while the dialog stays open.
    const QString save = pressUntil(signal, QStringLiteral("alt+c"), QStringLiteral("Save the signal history"));
    QVERIFY2(!save.isEmpty(), "the signal view's Save CSV did not answer beside the open dialog");
    QVERIFY(host.process.state() == QProcess::Running);
    QVERIFY2(!host.err.contains("ShowWindow: failed"), host.err.right(3000).constData());
}

// The window at start-up on a modem that takes a while to read: it opens once the modem's first
// page is read, so that page shows the modem's values without Refresh while the status bar says
// the rest is still being read; once it is, the host reads the page on screen again, once.
void tst_Host::liveStartUpWaitsForTheModem()
{
    const QStringList missing = XSession::missingPrograms(true);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));
    AtSimulatorProcess sim;
    const QString socket = work(QStringLiteral("modem.sock"));
    // Each answer is delayed by 50 ms. Reading the modem then takes long enough for the window to
    // open in the middle of it, the state this test is about.
    QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Socket, socket,
                       {QStringLiteral("--latency"), QStringLiteral("50")}),
             qPrintable(sim.errorOutput()));

    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_x->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    RunningHost host;
    host.process.setProcessEnvironment(env);
    host.process.start(hostPath(),
                       {QStringLiteral("--modem"), QStringLiteral("at:unix:") + socket, QStringLiteral("--trace"),
                        QStringLiteral("--close-after-ms"), QString::number(hostTimeoutMs)});
    QVERIFY(host.process.waitForStarted(hostTimeoutMs));
    // The first page is filled inside ShowWindow, before the host says it was shown.
    QVERIFY2(host.waitForError("diagnosis.host: ShowWindow: shown", hostTimeoutMs), host.err.right(3000).constData());

    // The window opens on the first page while the modem is still being read: 25 more commands
    // at 50 ms each follow it.
    const QString opening = QString::fromUtf8(host.err);
    // The position in the output divides it into before and after the opening. The text is
    // converted once and searched as a string, as the statuses hold characters outside ASCII.
    const int opened = opening.indexOf(QLatin1String("diagnosis.host: ShowWindow: shown"));
    QVERIFY2(opened >= 0, host.err.constData());
    const QStringList before = statusTrace(host.err.left(opened));
    const QStringList reading{"No modem", "Reading the modem…"};
    // The status before the opening may begin with "No modem" or go straight to the reading,
    // depending on whether the modem answered before the first status was shown. Both are right;
    // the network's name at this point is not.
    QVERIFY2(before == reading || before == reading.mid(1), qPrintable(before.join(QLatin1String(" | "))));
    QVERIFY2(opening.contains(QLatin1String("diagnosis.host: the modem is not read whole yet")),
             host.err.right(3000).constData());
    // The first page's one IMEI query, the one the user sees, gave the modem's IMEI.
    const QRegularExpression imeiQuery(QStringLiteral("ZEMO_DevSrv_GetImeiInfo returned: ([^\\n]*)"));
    const QRegularExpressionMatch first = imeiQuery.match(opening);
    QVERIFY2(first.hasMatch(), host.err.constData());
    // The number is the simulator's IMEI, and the 0 behind it the result of the call: the first
    // page had the value when it was filled.
    QCOMPARE(first.captured(1), QStringLiteral("352748104829138, 0:"));

    // The rest comes: the status bar shows the network, then the page on screen is read again.
    const QByteArray refreshed = "diagnosis.host: the modem is read whole: refreshing the page on screen";
    QVERIFY2(host.waitForError(refreshed, hostTimeoutMs), host.err.right(3000).constData());
    const QStringList after = statusTrace(host.err.left(host.err.indexOf(refreshed)));
    // Skips the statuses already seen before the opening, so what remains has to be the network
    // and nothing in between.
    QCOMPARE(after.mid(before.size()), QStringList{QStringLiteral("Meridian Mobile · UMTS")});
    // Once: the passes that follow every second change nothing the window asks for again.
    QTest::qWait(2500);
    host.err += host.process.readAllStandardError();
    QCOMPARE(host.err.count(refreshed), 1);
    const QString trace = QString::fromUtf8(host.err);
    QStringList imeis;
    for (QRegularExpressionMatchIterator it = imeiQuery.globalMatch(trace); it.hasNext();)
        imeis.append(it.next().captured(1));
    // One query when the page was first filled and one from the single refresh. A third would mean
    // that the page was read again without need.
    QCOMPARE(imeis, (QStringList{QStringLiteral("352748104829138, 0:"), QStringLiteral("352748104829138, 0:")}));
    QVERIFY2(trace.indexOf(QLatin1String("onButtonRefreshClicked: called"))
                 > trace.indexOf(QString::fromUtf8(refreshed)),
             host.err.right(3000).constData());
}

// clang-format off
void tst_Host::headlessLiveWait_data()
{
    QTest::addColumn<QString>("modem");      // what the simulator does
    QTest::addColumn<int>("startAfterMs");   // when the simulator starts, after the host
    QTest::addColumn<int>("readyTimeoutMs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said");   // standard error, line by line (regular expressions)

    // The pattern for the waiting line; %1 takes the row's timeout. The parentheses are escaped
    // because the text is used as a regular expression.
    const QString waiting = QStringLiteral("^diagnosis-host: waiting up to %1 ms for the modem \\(AT socket .*\\): ");
    // Waited for: once, past 2 s, a line says so; then the export is written.
    QTest::newRow("port that appears after 3 s")
        << "wcdma" << 3000 << 20000 << 0 << QStringList{waiting.arg(20000)};
    // What the wait ran into is the failure's reason, although each new attempt clears it.
    QTest::newRow("muted modem")
        << "muted" << 0 << 5000 << 1
        << QStringList{waiting.arg(5000),
                       "^diagnosis-host: the modem \\(AT socket .*\\) was not read whole within 5000 ms: "
                       "the modem on unix:.* does not answer$"};
}
// clang-format on

void tst_Host::headlessLiveWait()
{
    QFETCH(QString, modem);
    QFETCH(int, startAfterMs);
    QFETCH(int, readyTimeoutMs);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);

    const QString socket = work(QStringLiteral("modem.sock"));
    AtSimulatorProcess sim;
    // Starts the simulator and, for the muted row, silences it. Either failing gives false, and
    // the callers report the simulator's output.
    const auto startModem = [&] {
        if (!sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Socket, socket))
            return false;
        return modem != QLatin1String("muted") || sim.control("mute") == QLatin1String("ok");
    };
    if (startAfterMs == 0)
        QVERIFY2(startModem(), qPrintable(sim.errorOutput()));

    const QString target = work(QStringLiteral("out.txt"));
    RunningHost host;
    host.process.setProcessEnvironment(headlessEnvironment());
    host.process.start(hostPath(), {QStringLiteral("--modem"), QStringLiteral("at:unix:") + socket,
                                    QStringLiteral("--ready-timeout"), QString::number(readyTimeoutMs),
                                    QStringLiteral("--export"), target});
    QVERIFY(host.process.waitForStarted(hostTimeoutMs));
    if (startAfterMs > 0) {
        QTest::qWait(startAfterMs);
        // Still running after the delay: the host did not give up on a port that was not there. A
        // wrong early exit is noticed here and not as a missing file later.
        QCOMPARE(host.process.state(), QProcess::Running);
        QVERIFY2(startModem(), qPrintable(sim.errorOutput()));
    }
    QVERIFY(host.process.waitForFinished(hostTimeoutMs));
    host.err += host.process.readAllStandardError();
    const QByteArray out = host.process.readAllStandardOutput();
    QVERIFY2(host.process.exitStatus() == QProcess::NormalExit && host.process.exitCode() == exitCode,
             host.err.constData());
    const QStringList errors = lines(host.err);
    // The number of lines is compared before the lines themselves, which also keeps the index
    // below within both lists.
    QCOMPARE(errors.size(), said.size());
    for (int i = 0; i < said.size(); ++i)
        QVERIFY2(QRegularExpression(said.at(i)).match(errors.at(i)).hasMatch(), qPrintable(errors.at(i)));
    // The file exists exactly when the run succeeded, so a failed wait leaves no empty or partial
    // export.
    QCOMPARE(QFileInfo::exists(target), exitCode == 0);
    if (exitCode == 0)
        QVERIFY2(out.startsWith("wrote " + target.toUtf8()), out.constData());
}

// ---------------------------------------------------------------------------------------------
// Messages: one line for every failure, whatever the environment

namespace {

// A local X display number with no server behind it.
QString staleDisplay()
{
    // Tries 937 to 999 and takes the first number with neither a socket nor a lock file, so a
    // server that is just starting counts as present as well. An empty result means that none was
    // free; callers check for it.
    for (int number = 937; number < 1000; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return QString();
}

}

// clang-format off
void tst_Host::oneLineFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The name of an environment that oneLineFailure() builds; an unknown name fails the row
    // there.
    QTest::addColumn<QString>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    // Qt itself comments on a missing XDG_RUNTIME_DIR, which would make a second line; the row
    // asks that the host's own message stays alone.
    QTest::newRow("unknown option, no XDG_RUNTIME_DIR") << QStringList{"--colour"} << "no runtime dir" << 2 << "colour";
    QTest::newRow("bare --modem, no XDG_RUNTIME_DIR") << QStringList{"--modem"} << "no runtime dir" << 2 << "--modem";
    QTest::newRow("unknown profile, no XDG_RUNTIME_DIR")
        << QStringList{"--modem", "umts", "--export", "@/out.txt"} << "no runtime dir" << 1 << "'umts'";
    QTest::newRow("window on a stale DISPLAY") << QStringList() << "stale display" << 1 << "no X server at DISPLAY";
    QTest::newRow("unknown option on a stale DISPLAY") << QStringList{"--colour"} << "stale display" << 2 << "colour";
    // A window run that fails before its window opens.
    QTest::newRow("window run with an unknown profile") << QStringList{"--modem", "umts"} << "window" << 1 << "'umts'";
}
// clang-format on

void tst_Host::oneLineFailure()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    QProcessEnvironment env = headlessEnvironment();
    if (environment == QLatin1String("no runtime dir")) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    } else if (environment == QLatin1String("window")) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // Catches a misspelt environment name in the rows, which would otherwise be run as a stale
        // display.
        QCOMPARE(environment, QStringLiteral("stale display"));
        const QString display = staleDisplay();
        QVERIFY(!display.isEmpty());
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_work->path());
    const ProgramRun run = runHost(arguments, env);
    QVERIFY2(run.finished && run.exitCode == exitCode, qPrintable(run.describe()));
    const QStringList errors = lines(run.err);
    // The core of the test: one line and not more, although each environment is one in which the
    // libraries have something to say.
    QVERIFY2(errors.size() == 1, qPrintable(run.describe()));
    QVERIFY2(errors.first().startsWith(QLatin1String("diagnosis-host: ")) && errors.first().contains(said),
             qPrintable(run.describe()));
}

// clang-format off
void tst_Host::headlessFailsFast_data()
{
    // The scenarios match four of liveStatusUnderX(), here without a window: the reason has to
    // come as the line of a run that failed.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("said");  // @ is the port

    QTest::newRow("ModemManager selector that names none of its modems")
        << "unknown selector" << "cannot be read: ModemManager has no modem 5 (its modems: 0)";
    QTest::newRow("regular file") << "regular file"
                                  << "cannot be read: cannot open the modem's AT port @: not a serial port";
    QTest::newRow("port held by another program") << "busy"
                                                  << "cannot be read: cannot open the modem's AT port @: in use by another program";
    QTest::newRow("terminal nobody may open") << "no permission"
                                              << "cannot be read: cannot open the modem's AT port @: permission denied";
}
// clang-format on

void tst_Host::headlessFailsFast()
{
    QFETCH(QString, scenario);
    QFETCH(QString, said);

    PrivateBus bus;
    ModemManagerProcess manager;
    AtSimulatorProcess sim;
    RunningHost holder;
    QString modem;
    const QString port = work(QStringLiteral("ttyModem"));
    if (scenario == QLatin1String("unknown selector")) {
        if (ModemManagerProcess::executable().isEmpty())
            QSKIP("ModemManager is not installed (scripts/setup.sh installs it)");
        const QString socket = work(QStringLiteral("modem.sock"));
        QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Socket, socket),
                 qPrintable(sim.errorOutput()));
        // Order of the parts: the simulator listens, the bus runs, the manager joins the bus, and
        // the modem is added to the manager.
        QVERIFY2(bus.start(), qPrintable(bus.errorOutput()));
        QVERIFY2(manager.start(bus, work(QStringLiteral("ModemManager.log"))), qPrintable(manager.lastError()));
        QVERIFY2(!manager.addModem(QStringLiteral("modem-a"), socket).isEmpty(), qPrintable(manager.lastError()));
        modem = QStringLiteral("modemmanager:5");
    } else if (scenario == QLatin1String("regular file")) {
        QVERIFY(writeFileBytes(port, "AT\r\nOK\r\n"));
        modem = QStringLiteral("at:") + port;
    } else {
        // The simulator's terminal is root's (or the user's), mode 620.
        QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Pty, port),
                 qPrintable(sim.errorOutput()));
        modem = QStringLiteral("at:") + port;
    }
    if (scenario == QLatin1String("busy")) {
        // The holder has written a row when this returns, so the host started below meets a port
        // in use and not one about to be.
        holdModem(holder, modem);
        if (QTest::currentTestFailed())
            return;
    }
    said.replace(QLatin1Char('@'), port);

    // What waiting cannot mend ends the run at once, well before the ready timeout.
    QProcessEnvironment env = headlessEnvironment();
    // The bus has an address only when its scenario started it; the other scenarios leave the
    // environment as it was.
    if (bus.address().size())
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    const QStringList arguments{QStringLiteral("--modem"),         modem,
                                QStringLiteral("--ready-timeout"), QStringLiteral("20000"),
                                QStringLiteral("--export"),        work(QStringLiteral("out.txt"))};
    ProgramRun run;
    if (scenario == QLatin1String("no permission")) {
        if (::getuid() != 0)
            QSKIP("the terminal is this user's own: run as root to try it as nobody");
        QString host;
        prepareHostForNobody(&host, &env);
        if (host.isEmpty())
            return;
        run = runAsNobody(host, arguments, env);
        // UnprivilegedProcess exits with 126 when it cannot drop its rights, and 127 is the usual
        // code for a program that could not be run. Neither says anything about the host, so the
        // row is skipped.
        if (run.exitCode == 126 || run.exitCode == 127)
            QSKIP(qPrintable(QStringLiteral("nobody cannot run %1").arg(hostPath())));
    } else {
        run = runHost(arguments, env);
    }
    QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.describe()));
    // Its one line, and no "waiting up to" line before it: the wait never passed 2 s.
    QCOMPARE(lines(run.err).size(), 1);
    QVERIFY2(lines(run.err).first().contains(said), qPrintable(run.describe()));
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.txt"))));
}

// A terminal another program holds exclusively (TIOCEXCL) and without a lock file: the open
// fails with EBUSY, and the run ends at once with that reason instead of waiting for a modem.
void tst_Host::portHeldExclusively()
{
    const QString port = work(QStringLiteral("ttyHeld"));
    // The test keeps the other end of the terminal pair open for the whole run; the terminal
    // exists only as long as it does.
    const int master = openModemTerminal(port);
    QVERIFY(master >= 0);
    // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_CLOEXEC keeps
    // the descriptor out of the host, which must open the port by itself.
    const int holder = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const auto closeBoth = qScopeGuard([master, holder] {
        if (holder >= 0)
            ::close(holder);
        ::close(master);
    });
    QVERIFY(holder >= 0);
    // From now on an open by an ordinary user fails with EBUSY. No lock file is made, so the host
    // can learn of the holder from the failed open alone.
    QCOMPARE(::ioctl(holder, TIOCEXCL), 0);

    // Root opens an exclusive terminal all the same: as root, the host runs as nobody, to whom
    // the test's own terminal is handed.
    const bool root = ::getuid() == 0;
    QProcessEnvironment env = headlessEnvironment();
    QString host;
    prepareHostForNobody(&host, &env);
    if (host.isEmpty())
        return;
    // Nobody must own the terminal for this test, or the open would already fail for lack of
    // permission and never reach the exclusive state.
    if (root)
        QCOMPARE(::fchown(holder, 65534, 65534), 0);
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run =
        runAsNobody(host,
                    {QStringLiteral("--modem"), QStringLiteral("at:") + port, QStringLiteral("--ready-timeout"),
                     QStringLiteral("20000"), QStringLiteral("--export"), work(QStringLiteral("out.txt"))},
                    env);
    const QByteArray &err = run.err;
    QVERIFY2(run.finished && run.exitCode == 1, err.constData());
    // Below the ready timeout of 20 s by a clear margin, so a slow machine passes and a run that
    // waited does not.
    QVERIFY2(clock.elapsed() < 15000, "the run waited for the held port");
    const QStringList errors = lines(err);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(
                 QStringLiteral("cannot open the modem's AT port %1: in use by another program").arg(port)),
             err.constData());
    QVERIFY(!QFileInfo::exists(work(QStringLiteral("out.txt"))));
}

// clang-format off
void tst_Host::pathWithALineBreak_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("what");
    QTest::newRow("--export") << "--export" << "Information: The diagnostics information has been saved.";
    QTest::newRow("--screenshot") << "--screenshot" << "page 0 of ";
}
// clang-format on

// A file name may hold a line break: the file gets its name, the "wrote" line stays one line.
void tst_Host::pathWithALineBreak()
{
    QFETCH(QString, option);
    QFETCH(QString, what);
    // A real line break in the name. The line on standard output is expected with a backslash and
    // an n in its place.
    const QString target = work(QStringLiteral("two\nlines.out"));
    const ProgramRun run = runHost({option, target});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    // The file must be under its true name: only the display is escaped, not the path that is
    // opened.
    QVERIFY(QFileInfo(target).size() > 0);
    const QStringList said = lines(run.out);
    QCOMPARE(said.size(), 1);
    const QString shown = QStringLiteral("wrote %1: ").arg(work(QStringLiteral("two\\nlines.out")));
    QVERIFY2(said.first().startsWith(shown + what), qPrintable(said.first()));
}

// clang-format off
void tst_Host::modemThatGivesNoValue_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--export") << "--export";
    QTest::newRow("--record") << "--record";
}
// clang-format on

// A modem that answers every command with a bare OK (a doubled final result in some timings):
// nothing is read from it, so an export or a record of it fails with that reason.
void tst_Host::modemThatGivesNoValue()
{
    QFETCH(QString, option);
    const QString port = work(QStringLiteral("ttyOk"));
    // The test plays the modem itself on this end of the terminal pair, as the simulator would
    // give real values.
    const int master = openModemTerminal(port);
    QVERIFY(master >= 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    const QString target = work(QStringLiteral("out"));

    RunningHost host;
    host.process.setProcessEnvironment(headlessEnvironment());
    host.process.setWorkingDirectory(m_work->path());
    host.process.start(hostPath(), {QStringLiteral("--modem"), QStringLiteral("at:") + port,
                                    QStringLiteral("--ready-timeout"), QStringLiteral("20000"), option, target});
    QVERIFY(host.process.waitForStarted(hostTimeoutMs));
    QElapsedTimer clock;
    clock.start();
    QByteArray heard;
    // Serves the host until it ends or the timeout is over. Reading, answering and watching the
    // process take turns in one loop, so no second thread is needed.
    while (host.process.state() != QProcess::NotRunning && clock.elapsed() < hostTimeoutMs) {
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        // One answer per carriage return, the end of an AT command. Several commands in one read
        // each get their OK, and a read that gave nothing or failed skips the loop.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r') {
                if (::write(master, "\r\nOK\r\n", 6) != 6)
                    break;
            }
        }
        if (n > 0)
            heard.append(buffer, int(n));
        // Waits up to 5 ms for the end of the host, which also sets the pace of the loop.
        host.process.waitForFinished(5);
    }
    host.err += host.process.readAllStandardError();
    QVERIFY2(host.process.state() == QProcess::NotRunning, host.err.constData());
    // The host did ask for the IMEI. Without this a run that failed before its first question
    // would pass as well.
    QVERIFY2(heard.contains("AT+CGSN"), heard.constData());
    QVERIFY2(host.process.exitCode() == 1, host.err.constData());
    const QStringList errors = lines(host.err);
    // One line although every command was answered with success: the host judges by the values it
    // got, not by the OKs.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("no value could be read from it")), host.err.constData());
    QVERIFY(!QFileInfo::exists(target));
}

// clang-format off
void tst_Host::headlessOnStaleDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");

    QTest::newRow("export") << "--export" << "out.txt";
    QTest::newRow("screenshot") << "--screenshot" << "out.png";
}
// clang-format on

void tst_Host::headlessOnStaleDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, file);

    // A DISPLAY left over from a session that is gone: the headless modes do not need it.
    QProcessEnvironment env = headlessEnvironment();
    const QString display = staleDisplay();
    QVERIFY(!display.isEmpty());
    // Only DISPLAY is set and no platform is named, so the choice of the platform is the host's
    // own.
    env.insert(QStringLiteral("DISPLAY"), display);
    const ProgramRun run = runHost({option, work(file)}, env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.describe()));
    // value(0) gives an empty string when there is no output, so a silent run fails the check and
    // does not read past the list.
    QVERIFY2(lines(run.out).value(0).startsWith(QStringLiteral("wrote %1: ").arg(work(file))),
             qPrintable(run.describe()));
    // Each option is held to its own kind of result: the export to the golden file, the screenshot
    // to being a readable PNG.
    if (option == QLatin1String("--export"))
        QCOMPARE(exportLines(work(file)), goldenLines(QStringLiteral("export-wcdma.txt")));
    else
        QVERIFY(!QImage(work(file), "PNG").isNull());
}

namespace {

// A display on this machine's TCP port that nobody listens on (the X server of number N
// listens on 6000 + N), empty when every one tried is taken.
QString unreachableTcpDisplay()
{
    // Tries the ports 6937 to 6999, for the displays 937 to 999. That a port can be bound shows
    // that nobody listens on it; the socket is closed again at once, so the port stays free.
    for (int number = 937; number < 1000; ++number) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return QString();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address are given in network byte order, as the socket call expects them.
        address.sin_port = htons(quint16(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return QStringLiteral("127.0.0.1:%1").arg(number);
    }
    return QString();
}

} // namespace

// clang-format off
void tst_Host::headlessOnUnreachableDisplay_data()
{
    // The option that takes the file stands last in each row, because the test appends the path
    // behind it.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");

    QTest::newRow("export") << QStringList{"--export"} << "out.txt";
    QTest::newRow("screenshot") << QStringList{"--screenshot"} << "out.png";
    QTest::newRow("signal log") << QStringList{"--duration", "1", "--signal-log"} << "out.csv";
    QTest::newRow("signal picture") << QStringList{"--duration", "1", "--signal-png"} << "out.png";
}
// clang-format on

void tst_Host::headlessOnUnreachableDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);

    // A DISPLAY of another machine's form that answers nobody: a headless mode never asks it
    // (on Qt's X11 platform the run would abort), nor puts a window on a display that does answer.
    QProcessEnvironment env = headlessEnvironment();
    const QString display = unreachableTcpDisplay();
    QVERIFY(!display.isEmpty());
    env.insert(QStringLiteral("DISPLAY"), display);
    const ProgramRun run =
        runHost(QStringList{QStringLiteral("--modem"), QStringLiteral("lte")} << arguments << work(file), env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.describe()));
    // Any content will do: the test is about the display, and other tests look into the files.
    QVERIFY2(QFileInfo(work(file)).size() > 0, qPrintable(run.describe()));
}

// The host nobody may run, with the environment it needs (as root); the host itself otherwise.
// The build tree may lie where nobody cannot go (a clone under /root), so nobody runs a copy.
void tst_Host::prepareHostForNobody(QString *host, QProcessEnvironment *env)
{
    *host = hostPath();
    // An ordinary user runs the build tree's host with the environment unchanged; the work below
    // is for root only.
    if (::getuid() != 0)
        return;
    // Emptied first, so that a check failing anywhere below leaves it empty and the caller knows.
    host->clear();
    // Temporary folders are created for their owner alone. Nobody must be able to enter these and
    // write there.
    for (const QString &path : {m_work->path(), m_home->path()})
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
    // The build tree's own host where nobody reaches it and all it loads; a clone under a 0700
    // home folder is out of reach, and nobody runs a copy.
    const QString base = buildBaseDir();
    // Looks at what the host loads besides itself: its libraries and the plug-in. Folders need
    // both reading and entering.
    bool reachable = OrdinaryUser::may(hostPath(), X_OK)
                     && OrdinaryUser::may(base + QStringLiteral("/lib"), R_OK | X_OK)
                     && OrdinaryUser::may(base + QStringLiteral("/" DIAG_PLUGIN_SUBDIR), R_OK | X_OK);
    // The suppressions file named in LSAN_OPTIONS is read by the host process as well, so it has
    // to be within nobody's reach too. Without such an option this changes nothing.
    for (const QString &option : env->value(QStringLiteral("LSAN_OPTIONS")).split(QLatin1Char(':'))) {
        if (option.startsWith(QLatin1String("suppressions=")))
            reachable = reachable && OrdinaryUser::may(option.mid(int(qstrlen("suppressions="))), R_OK);
    }
    if (reachable) {
        *host = hostPath();
        return;
    }
    const QString tree = work(QStringLiteral("tree"));
    QVERIFY(copyFileTo(hostPath(), tree + QStringLiteral("/bin/diagnosis-host")));
    for (const char *part : {"lib", "plugins", "translations", "profiles"}) {
        QDirIterator files(base + QLatin1Char('/') + QLatin1String(part), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // The part of the path behind the base folder is kept, so the copy has the same layout
            // and the host finds its files as in the build tree.
            QVERIFY(copyFileTo(file, tree + file.mid(base.size())));
        }
    }
    // The build tree's run path names the original lib/; the sanitizer's suppressions file
    // lies in the source tree, out of nobody's reach too.
    env->insert(QStringLiteral("LD_LIBRARY_PATH"), tree + QStringLiteral("/lib"));
    // Empty parts are dropped, so an unset variable gives an empty list and is not set to an empty
    // value below.
    QStringList lsan = env->value(QStringLiteral("LSAN_OPTIONS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QString &option : lsan) {
        const QString prefix = QStringLiteral("suppressions=");
        if (!option.startsWith(prefix))
            continue;
        const QString copy = work(QStringLiteral("tree/lsan.supp"));
        QVERIFY(copyFileTo(option.mid(prefix.size()), copy));
        // The option is rewritten in place through the reference; the other options keep their
        // order and text.
        option = prefix + copy;
    }
    if (!lsan.isEmpty())
        env->insert(QStringLiteral("LSAN_OPTIONS"), lsan.join(QLatin1Char(':')));
    *host = tree + QStringLiteral("/bin/diagnosis-host");
}

// Runs host to its end, as nobody when the test is root; stopped by its own id when it overruns.
ProgramRun tst_Host::runAsNobody(const QString &host, const QStringList &arguments, const QProcessEnvironment &env)
{
    std::unique_ptr<QProcess> process(::getuid() == 0 ? new UnprivilegedProcess : new QProcess);
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(m_work->path());
    process->start(host, arguments);
    ProgramRun run;
    // A program that could not be started gives a result with the reason in err, so callers report
    // it like any other failed run.
    if (!process->waitForStarted(hostTimeoutMs)) {
        run.err = process->errorString().toLocal8Bit();
        return run;
    }
    // Finished means that it ended by itself and in time: a host that crashed or had to be killed
    // does not count, even if its exit code looks right.
    run.finished = process->waitForFinished(hostTimeoutMs) && process->exitStatus() == QProcess::NormalExit;
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    run.exitCode = process->exitCode();
    run.out = process->readAllStandardOutput();
    run.err = process->readAllStandardError();
    return run;
}

// clang-format off
void tst_Host::exportIntoReadOnlyFolder_data()
{
    QTest::addColumn<QString>("profile");

    QTest::newRow("tabbed window") << "wcdma";
    QTest::newRow("CDMA window") << "cdma";
}
// clang-format on

void tst_Host::exportIntoReadOnlyFolder()
{
    QFETCH(QString, profile);

    // Root writes into any folder: as root, the host runs as nobody.
    const QString folder = work(QStringLiteral("readonly"));
    // Made by the test's user. As root that makes it root's folder, which the host running as
    // nobody may not write into.
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment env = headlessEnvironment();
    QString host;
    prepareHostForNobody(&host, &env);
    if (host.isEmpty())
        return;
    // Set only after the preparation, and without the write bit for anyone, so that it also binds
    // the ordinary user who owns the folder.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

    const QString target = folder + QStringLiteral("/out.txt");
    const ProgramRun run =
        runAsNobody(host, {QStringLiteral("--modem"), profile, QStringLiteral("--export"), target}, env);
    const QByteArray &err = run.err;
    QVERIFY2(run.finished && run.exitCode == 1, err.constData());
    const QStringList errors = lines(err);
    QCOMPARE(errors.size(), 1);
    // The whole line is compared, so the reason has to be the system's own and nothing may be
    // added.
    QCOMPARE(errors.first(), QStringLiteral("diagnosis-host: export to %1 failed: Permission denied").arg(target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
}

// clang-format off
void tst_Host::fullDiskKeepsEachOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The earlier file's size: an empty one has no block the new text could go into, a page
    // holds a whole export or record.
    QTest::addColumn<int>("earlierSize");
    // What standard error says; empty: the output fits where the earlier file was, and is
    // written whole.
    QTest::addColumn<QString>("said");

    const QString full = QStringLiteral("No space left on device");
    // An empty file owns no block on the disk, so even a short output finds no room.
    QTest::newRow("--export, into an empty file") << QStringList{"--export", "@"} << 0
                                                  << "export to @ failed: " + full;
    QTest::newRow("--export, CDMA window, into an empty file") << QStringList{"--modem", "cdma", "--export", "@"}
                                                               << 0 << "export to @ failed: " + full;
    // 4053 bytes take up one page of 4096 already; an output that fits in it needs no new space
    // and can be written although the disk is full.
    QTest::newRow("--export, in place of a page") << QStringList{"--export", "@"} << 4053 << "";
    QTest::newRow("--record, into an empty file") << QStringList{"--record", "@"} << 0 << full;
    QTest::newRow("--record, in place of a page") << QStringList{"--record", "@"} << 4053 << "";
    QTest::newRow("--screenshot") << QStringList{"--screenshot", "@"} << 4053
                                  << "cannot write the screenshot @: " + full;
    QTest::newRow("--signal-png") << QStringList{"--signal-png", "@", "--duration", "1"} << 4053
                                  << "cannot write the signal picture to @: " + full;
    // Rows every 5 ms: more than the file's one page holds.
    QTest::newRow("--signal-log") << QStringList{"--signal-log", "@", "--duration", "1", "--interval", "5"} << 4053
                                  << "cannot write the signal log to @: " + full;
}
// clang-format on

// A full disk (a 64 KiB tmpfs filled up), a folder the host's user may not make a file in and
// that user's earlier file in it: every output keeps the file whole and names the reason.
void tst_Host::fullDiskKeepsEachOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, earlierSize);
    QFETCH(QString, said);
    const bool root = ::getuid() == 0;
    if (!root)
        QSKIP("mounting a small disk (tmpfs) and running the host as nobody need root");
    QProcessEnvironment env = headlessEnvironment();
    // Prepared before the small disk is filled; the copy of the host, if one is needed, lies in
    // m_work and not on that disk.
    QString host;
    prepareHostForNobody(&host, &env);
    if (host.isEmpty())
        return;
    SmallDisk disk(m_work->path());
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.error()));
    const QString folder = disk.path() + QStringLiteral("/outputs");
    const QString target = folder + QStringLiteral("/kept.out");
    QVERIFY(QDir().mkpath(folder));
    // A pattern of 1, 14, 27 and so on that repeats only after 256 bytes. A partial write, a shift
    // or a file of zeros therefore differs from it.
    QByteArray old(earlierSize, '\0');
    for (int i = 0; i < old.size(); ++i)
        old[i] = char(i * 13 + 1);
    QVERIFY(writeFileBytes(target, old));
    // The file belongs to nobody while the folder stays root's with mode 0755. The host can write
    // into the file but cannot put a new one beside it and rename it, so it has to write in place.
    QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // Filled last, when the folder and the earlier file have their space.
    QVERIFY(disk.fill() >= 0);
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), target);
    said.replace(QLatin1Char('@'), target);

    const ProgramRun run = runAsNobody(host, arguments, env);
    const QByteArray &err = run.err;
    QVERIFY2(run.finished, err.constData());
    if (said.isEmpty()) {
        QVERIFY2(run.exitCode == 0, err.constData());
        const QByteArray written = readFileBytes(target);
        // The run succeeded, so the old content must be gone; whether the new one is complete is
        // checked next.
        QVERIFY(written != old);
        // Whole: an export ends in its last empty line, a record in its closing brace.
        QVERIFY2(written.endsWith("\n\n") || written.trimmed().endsWith('}'), written.right(80).constData());
    } else {
        QVERIFY2(run.exitCode == 1, err.constData());
        const QStringList errors = lines(err);
        QVERIFY2(errors.size() == 1 && errors.first().contains(said), err.constData());
        // After a failure every byte of the earlier file is still there, not just its size.
        QCOMPARE(readFileBytes(target), old);
    }
    // A reason without its errno would read "Unknown error"; this holds for the successful rows as
    // well.
    QVERIFY2(!err.contains("Unknown error"), err.constData());
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    // Owner, mode and the folder's content are unchanged, so the file was written in place or left
    // alone, and nothing was left beside it.
    QCOMPARE(after.st_uid, uid_t(65534));
    QCOMPARE(after.st_mode & 07777, mode_t(0644));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kept.out")});
}

// The host's answer to the save question is for its one export: a Save pressed in the window
// afterwards asks the user again and does not write to the file exported before.
void tst_Host::headlessExportLeavesTheQuestionToTheUser()
{
    QWidget *dialog = openReferenceDialog(QStringLiteral("wcdma"), false);
    QVERIFY(dialog);
    auto *diagnostics = qobject_cast<IDiagnosticsWindow *>(m_loader.instance());
    QVERIFY(diagnostics);
    const QString target = work(QStringLiteral("exported.txt"));
    // The export runs in this process through the same function the host uses, so its effect on
    // the save question can be looked at afterwards.
    const JobResult exported = exportDiagnostics(dialog, diagnostics, target);
    QVERIFY2(exported.code == 0, qPrintable(exported.error));
    // The answer is gone once the export returns; one that stayed would also be given to the
    // user's own Save below.
    QVERIFY(!SaveQuestion::isAnswered());
    // Overwrites the export with a short text, so that another write to the same path would show.
    QVERIFY(writeFileBytes(target, "kept\n"));

    auto *save = dialog->findChild<QPushButton *>(DiagnosisContract::objectName(DiagnosisContract::Role::SaveButton));
    QVERIFY(save);
    bool asked = false;
    QTimer cancel;
    cancel.setInterval(20);
    // click() does not return while the file dialog is open, so the dialog has to be closed from
    // inside its event loop. The timer looks every 20 ms for a modal file dialog, notes that it
    // came and cancels it.
    QObject::connect(&cancel, &QTimer::timeout, [&asked] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            files->reject();
        }
    });
    cancel.start();
    // Takes the messages that come up during the click and drops them, so none waits for an answer
    // nobody gives. The handler is removed again right after the click.
    CommonUtils::SetMessageHandler([](const CommonUtils::Message &) {});
    save->click();
    CommonUtils::SetMessageHandler({});
    cancel.stop();
    QVERIFY2(asked, "the window's Save asked no one");
    // The cancelled dialog wrote nothing, and the earlier target was not used in its place.
    QCOMPARE(readFileBytes(target), QByteArray("kept\n"));
}

// Makes the two enumerations known to QVariant, which QtTest uses to carry the columns of a row to
// its test.
Q_DECLARE_METATYPE(ZemoSim::SourceProblem::Kind)
Q_DECLARE_METATYPE(ModemStatus::Presence)

// clang-format off
void tst_Host::modemStatusText_data()
{
    using Kind = ZemoSim::SourceProblem::Kind;
    using Presence = ModemStatus::Presence;
    // The columns are the inputs of ModemStatus::text() and the line expected from it. The
    // network's name and the source's own line are fixed in modemStatusText().
    QTest::addColumn<QString>("language");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<Presence>("presence");
    QTest::addColumn<QString>("shown");

    const QString tty = QStringLiteral("/dev/ttyUSB2");
    // The problem comes first, whatever the modem's state: a modem that was read and then
    // stopped answering is not shown as on the network.
    QTest::newRow("nothing heard yet") << "en" << Kind::None << "" << Presence::Absent << "No modem";
    QTest::newRow("answered, being read") << "en" << Kind::None << "" << Presence::Reading << "Reading the modem…";
    QTest::newRow("read") << "en" << Kind::None << "" << Presence::Read << "Meridian Mobile · LTE";
    // A refused set-up is a problem that does not hide the network: the modem was read all the
    // same.
    QTest::newRow("refused set-up: still the network") << "en" << Kind::SetupRefused << "0" << Presence::Read
                                                       << "Meridian Mobile · LTE";
    QTest::newRow("no modem") << "en" << Kind::NoModem << "" << Presence::Read << "No modem";
    QTest::newRow("port missing") << "en" << Kind::PortMissing << tty << Presence::Absent << "No modem at /dev/ttyUSB2";
    QTest::newRow("permission") << "en" << Kind::PermissionDenied << tty << Presence::Absent
                                << "Cannot open /dev/ttyUSB2: permission denied — add yourself to the dialout group";
    QTest::newRow("busy") << "en" << Kind::PortBusy << tty << Presence::Absent
                          << "/dev/ttyUSB2 is in use by another program (ModemManager?)";
    QTest::newRow("not a tty") << "en" << Kind::NotSerialPort << tty << Presence::Absent
                               << "/dev/ttyUSB2 is not a serial port";
    QTest::newRow("silent after being read") << "en" << Kind::NotAnswering << tty << Presence::Read
                                             << "Modem not answering";
    QTest::newRow("disabled") << "en" << Kind::ModemDisabled << "0" << Presence::Reading
                              << "Modem 0 is disabled — enable it with mmcli -m 0 --enable";
    QTest::newRow("no ModemManager") << "en" << Kind::ServiceNotRunning << "" << Presence::Absent
                                     << "ModemManager is not running";
    QTest::newRow("access refused") << "en" << Kind::AccessRefused << "" << Presence::Absent
                                    << "ModemManager refuses this program access";
    // The subject is the selector as the user gave it, and it is repeated in the text.
    QTest::newRow("unknown selector") << "en" << Kind::UnknownModem << "7" << Presence::Absent
                                      << "ModemManager has no modem 7";
    QTest::newRow("other: the source's line") << "en" << Kind::Other << tty << Presence::Absent
                                              << "the source's own line";
    QTest::newRow("German: nothing heard yet") << "de" << Kind::None << "" << Presence::Absent << "Kein Modem";
    QTest::newRow("German: being read") << "de" << Kind::None << "" << Presence::Reading << "Modem wird gelesen…";
    QTest::newRow("German: disabled") << "de" << Kind::ModemDisabled << "1" << Presence::Absent
                                      << "Modem 1 ist ausgeschaltet — schalten Sie es mit mmcli -m 1 --enable ein";
    QTest::newRow("German: permission") << "de" << Kind::PermissionDenied << tty << Presence::Absent
                                        << "/dev/ttyUSB2 lässt sich nicht öffnen: keine Berechtigung — treten Sie der Gruppe dialout bei";
}
// clang-format on

void tst_Host::modemStatusText()
{
    QFETCH(QString, language);
    QFETCH(ZemoSim::SourceProblem::Kind, kind);
    QFETCH(QString, subject);
    QFETCH(ModemStatus::Presence, presence);
    QFETCH(QString, shown);

    QTranslator translator;
    QVERIFY(translator.load(buildBaseDir() + QStringLiteral("/translations/diagnosis-host_%1.qm").arg(language)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The same problem goes to the text function and to the window, so the two results can be
    // compared with one expected line.
    const auto problem = ZemoSim::SourceProblem::of(kind, subject, QStringLiteral("the source's own line"));
    const QString text = ModemStatus::text(problem, presence, QStringLiteral("Meridian Mobile · LTE"));
    // The window shows the same line, whole in the status bar's tooltip.
    SimulatedSiblings siblings;
    QString windowText;
    QString tooltip;
    QStringList onScreen;
    {
        // The window has a scope of its own, so it is gone before the translator it took its texts
        // from is removed.
        HostWindow window(QStringLiteral("at:/dev/ttyUSB2"), true, &siblings, false);
        window.show();
        // Set after show(), so that the labels have a place and a width when their visibility is
        // looked at.
        window.setModemState(problem, presence);
        QCoreApplication::processEvents();
        windowText = window.networkStatus();
        if (auto *label = window.findChild<QLabel *>(QStringLiteral("HostWindow_labelNetworkName")))
            tooltip = label->toolTip();
        // What the status bar shows: its labels that are on screen with a width to draw in.
        const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>();
        // A label that exists but is hidden, empty or squeezed to no width shows the user nothing
        // and is left out. The list then has to hold the reason alone.
        for (const QLabel *label : labels) {
            if (label->isVisible() && label->width() > 0 && !label->text().isEmpty())
                onScreen.append(label->text());
        }
    }
    // Removed before the comparisons: a comparison that fails leaves the function at once, and the
    // language would stay installed for later tests.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(text, shown);
    // With a modem that was read and no problem that hides it, the window takes the network from
    // its siblings. They are not configured here, so the fixed name cannot be expected in it.
    if (presence != ModemStatus::Presence::Read || ModemStatus::hides(problem)) {
        QCOMPARE(windowText, shown);
        QCOMPARE(tooltip, shown);
        QCOMPARE(onScreen, QStringList{shown});
    }
}

// clang-format off
void tst_Host::modemStatusHint_data()
{
    using Kind = ZemoSim::SourceProblem::Kind;
    QTest::addColumn<QString>("language");
    QTest::addColumn<Kind>("kind");
    // Empty for the kinds whose reason already tells what to do, or where nothing is wrong.
    QTest::addColumn<QString>("hint"); // under the reason in the main window; empty: none shown

    QTest::newRow("no ModemManager") << "en" << Kind::ServiceNotRunning << "Start it with: systemctl start ModemManager";
    QTest::newRow("no modem yet") << "en" << Kind::NoModem << "Plug the modem in: its diagnostics open here once it is read.";
    QTest::newRow("unknown selector") << "en" << Kind::UnknownModem
                                      << "List the modems with mmcli -L and choose one with --modem modemmanager:N.";
    QTest::newRow("the reason says how already") << "en" << Kind::PermissionDenied << "";
    QTest::newRow("refused set-up: the modem is read") << "en" << Kind::SetupRefused << "";
    QTest::newRow("nothing wrong") << "en" << Kind::None << "";
    QTest::newRow("German: no ModemManager") << "de" << Kind::ServiceNotRunning
                                             << "Starten Sie ihn mit: systemctl start ModemManager";
}
// clang-format on

void tst_Host::modemStatusHint()
{
    QFETCH(QString, language);
    QFETCH(ZemoSim::SourceProblem::Kind, kind);
    QFETCH(QString, hint);

    QTranslator translator;
    QVERIFY(translator.load(buildBaseDir() + QStringLiteral("/translations/diagnosis-host_%1.qm").arg(language)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    SimulatedSiblings siblings;
    {
        // The window is not shown in this test; the label's state is asked relative to it.
        HostWindow window(QStringLiteral("modemmanager"), true, &siblings, false);
        window.setModemState(ZemoSim::SourceProblem::of(kind, QStringLiteral("0"), QString()),
                             ModemStatus::Presence::Absent);
        auto *label = window.findChild<QLabel *>(QStringLiteral("HostWindow_labelModemHint"));
        QVERIFY(label);
        QCOMPARE(label->text(), hint);
        // isVisibleTo() tells whether the label would be visible if the window were shown.
        // isVisible() would be false in every row, since the window never is.
        QCOMPARE(label->isVisibleTo(&window), !hint.isEmpty());
    }
    QCoreApplication::removeTranslator(&translator);
}

// clang-format off
void tst_Host::statusBarFollowsDevice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("shown");

    const QString network = QStringLiteral("Meridian Mobile · HSPA+");
    // A modem that is ready from the start shows the network; removal says there is no modem,
    // its return that it is being read, and once read the network is back.
    QTest::newRow("English") << "en" << "removal"
                             << QStringList{network, "No modem", "Reading the modem…", network};
    QTest::newRow("German") << "de" << "removal"
                            << QStringList{network, "Kein Modem", "Modem wird gelesen…", network};
    // No modem at all: never "No service".
    QTest::newRow("no device") << "en" << "no-device" << QStringList{"No modem"};
}
// clang-format on

void tst_Host::statusBarFollowsDevice()
{
    QFETCH(QString, language);
    QFETCH(QString, profile);
    QFETCH(QStringList, shown);

    // The shipped profile, with the modem taken out and put back while the window is open.
    QJsonObject removal =
        QJsonDocument::fromJson(readFileBytes(sourceDir() + QStringLiteral("/profiles/wcdma.json"))).object();
    QVERIFY(!removal.isEmpty());
    QJsonArray events;
    // The last three events are 400 ms apart, which gives each status the time to be shown before
    // the next one replaces it.
    for (const auto &event : {std::make_pair(100, 6000), std::make_pair(300, 6014), std::make_pair(700, 6601),
                              std::make_pair(1100, 6000), std::make_pair(1500, 6014)})
        events.append(QJsonObject{{QStringLiteral("afterMs"), event.first}, {QStringLiteral("event"), event.second}});
    removal.insert(QStringLiteral("events"), events);
    const QString file = work(QStringLiteral("removal.json"));
    QVERIFY(writeFileBytes(file, QJsonDocument(removal).toJson()));

    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    // The window stays open well past the last event, also on a slow (sanitizer) build.
    const ProgramRun run = runHost({QStringLiteral("--modem"), profile == QLatin1String("removal") ? file : profile,
                                    QStringLiteral("--lang"), language, QStringLiteral("--trace"),
                                    QStringLiteral("--close-after-ms"), QStringLiteral("3000")},
                                   env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    // Nothing may be repeated either: a status written twice in a row appears twice in the trace.
    QCOMPARE(statusTrace(run.err), shown);
}

// clang-format off
void tst_Host::hostWindowLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("noModem");

    QTest::newRow("English") << "en" << "Connection Manager" << QStringList{"&File", "&Tools"} << "No modem";
    QTest::newRow("German") << "de" << "Verbindungsmanager" << QStringList{"&Datei", "E&xtras"} << "Kein Modem";
}
// clang-format on

void tst_Host::hostWindowLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QStringList, menus);
    QFETCH(QString, noModem);

    // The window as the host builds it, with the host's catalogue of the language.
    QTranslator translator;
    QVERIFY(translator.load(buildBaseDir() + QStringLiteral("/translations/diagnosis-host_%1.qm").arg(language)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    SimulatedSiblings siblings;
    {
        // Built after the translator is installed, as the window takes its texts while it is
        // constructed.
        HostWindow window(QStringLiteral("wcdma"), false, &siblings, false);
        QCOMPARE(window.windowTitle(), title);
        QStringList shownMenus;
        const QList<QAction *> actions = window.menuBar()->actions();
        for (QAction *action : actions)
            shownMenus.append(action->text());
        // Compared with the ampersands, so each language's keyboard access is fixed as well.
        QCOMPARE(shownMenus, menus);
        window.setModemPresent(false);
        // The state was changed after construction, which shows that later texts come from the
        // catalogue too.
        QCOMPARE(window.networkStatus(), noModem);
        // Every text the window shows comes from the catalogue: none is left in the source
        // language where the catalogue has another.
        if (language != QLatin1String("en")) {
            const QList<QWidget *> widgets = window.findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                if (auto *button = qobject_cast<QPushButton *>(widget))
                    QVERIFY2(button->text() != QLatin1String("Diagnostics..."), "button not translated");
            }
            QVERIFY(window.diagnosticsAction()->text() != QLatin1String("&Diagnostics..."));
        }
    }
    // The host process below loads the catalogue by itself; this process does not need it any
    // longer.
    QCoreApplication::removeTranslator(&translator);

    // And the host itself loads it for --lang: its window's title under a real X server.
    const QStringList missing = XSession::missingPrograms(false);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
    // A local session is enough here. It is declared before the host process, so it is destroyed
    // after it.
    XSession x;
    QVERIFY2(x.start(QSize(1024, 768), false), qPrintable(x.error()));
    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess host;
    host.setProcessEnvironment(env);
    // The host would close its window after 60 s, longer than the wait below, so the window cannot
    // vanish before it was looked for.
    host.start(hostPath(),
               {QStringLiteral("--lang"), language, QStringLiteral("--close-after-ms"), QStringLiteral("60000")});
    QVERIFY(host.waitForStarted(hostTimeoutMs));
    QElapsedTimer timer;
    timer.start();
    bool seen = false;
    while (!seen && timer.elapsed() < hostTimeoutMs && host.state() == QProcess::Running) {
        seen = !x.windowsTitled(title).isEmpty();
        if (!seen)
            QTest::qWait(100);
    }
    // The host is stopped before the result is checked, so a failure leaves no process behind.
    host.terminate();
    if (!host.waitForFinished(5000)) {
        host.kill();
        host.waitForFinished(5000);
    }
    QVERIFY2(seen, qPrintable(QStringLiteral("no window titled \"%1\"").arg(title)));
}

// ---------------------------------------------------------------------------------------------
// Sample data: what a real modem would report

// clang-format off
void tst_Host::sampleIdentitiesPassLuhn_data()
{
    QTest::addColumn<QString>("value");
    // The expected number of digits. A minus sign turns the row round: a number of that length
    // which the check must refuse.
    QTest::addColumn<int>("length");

    // The rule itself, on known numbers, so that a broken check cannot pass everything.
    QTest::newRow("check: valid IMEI") << "490154203237518" << 15;
    QTest::newRow("check: IMEI with a wrong check digit") << "490154203237519" << -15;
    QTest::newRow("check: ICCID with a wrong check digit") << "89010100123456789018" << -20;

    const QDir profiles(sourceDir() + QStringLiteral("/profiles"));
    const QStringList files = profiles.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Guards against a folder that was moved or emptied: without files the test would pass on the
    // three rows of the rule alone.
    QVERIFY(files.size() >= 5);
    for (const QString &file : files) {
        const QJsonObject profile = QJsonDocument::fromJson(readFileBytes(profiles.filePath(file))).object();
        // A file that is not valid JSON gives an empty object and would otherwise drop out without
        // a word. Only the profile without a device may be empty.
        QVERIFY2(!profile.isEmpty() || file == QLatin1String("no-device.json"), qPrintable(file));
        const QString imei = profile.value(QLatin1String("DevSrv_GetImeiInfo")).toObject().value(QLatin1String("imei")).toString();
        const QString iccid = profile.value(QLatin1String("NetSrv_GetEFFile")).toObject().value(QLatin1String("iccid")).toString();
        // A profile without a number gets no row. What is there must be right, but not every modem
        // has both numbers.
        if (!imei.isEmpty())
            QTest::newRow(qPrintable(file + QStringLiteral(" IMEI"))) << imei << 15;
        if (!iccid.isEmpty())
            QTest::newRow(qPrintable(file + QStringLiteral(" ICCID"))) << iccid << 20;
    }
}
// clang-format on

void tst_Host::sampleIdentitiesPassLuhn()
{
    QFETCH(QString, value);
    QFETCH(int, length);

    // A negative length: a number the check must refuse.
    const bool valid = length > 0;
    // The length is checked apart from the check digit, since the rule itself accepts any length.
    // An ICCID may have 19 digits where 20 are given.
    QVERIFY2(value.size() == qAbs(length) || (qAbs(length) == 20 && value.size() == 19), qPrintable(value));
    QCOMPARE(passesLuhn(value), valid);
}

// ---------------------------------------------------------------------------------------------
// Installed tree

void tst_Host::installedTree()
{
    const QString prefix = work(QStringLiteral("prefix"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Installs through CMake's own command from the build tree, so the test sees what a user's
    // installation would hold.
    install.start(QStringLiteral(DIAG_CMAKE_COMMAND),
                  {QStringLiteral("--install"), buildBaseDir(), QStringLiteral("--prefix"), prefix});
    // Two minutes, longer than for the host, as the whole tree is copied.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    // Programs in bin/, the base directory the plug-in is handed under the library folder, the
    // data under share/ (and reached from the base directory, as the plug-in expects them).
    const QString base = QStringLiteral(DIAG_INSTALL_BASE "/");
    const QString data = QStringLiteral(DIAG_INSTALL_DATA "/");
    QStringList files{QStringLiteral("bin/diagnosis-host"), QStringLiteral("bin/diagnosis-atsim")};
    for (const char *file :
         {"libhostcore.so", "libzemosdk.so", "plugins/DiagnosisPlugin/libDiagnosisPlugin.so",
          "plugins/DiagnosisPlugin/DiagnosisConfig.xml", "translations/DiagnosisPlugin_en.qm", "profiles/wcdma.json"})
        files << base + QLatin1String(file);
    for (const char *file :
         {"DiagnosisConfig.xml", "translations/DiagnosisPlugin_en.qm", "translations/DiagnosisPlugin_de.qm",
          "translations/diagnosis-host_en.qm", "translations/diagnosis-host_de.qm", "profiles/wcdma.json",
          "profiles/lte.json", "profiles/td-scdma.json", "profiles/cdma.json", "profiles/no-device.json"})
        files << data + QLatin1String(file);
    // Reports the first missing file by name; files beyond the list are allowed.
    for (const QString &file : files)
        QVERIFY2(QFileInfo::exists(prefix + QLatin1Char('/') + file), qPrintable(file));

    // Nothing that leads back to the build tree: a bare environment, and a working directory
    // outside both trees.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The dynamic loader then writes what it loads to standard error, which runInstalled() reads.
    // Standard error is therefore never empty in this test and is searched, not counted.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // In a sanitizer build these carry the settings the host needs, such as suppressions; they are
    // passed on only when set.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (system.contains(QLatin1String(name)))
            env.insert(QLatin1String(name), system.value(QLatin1String(name)));
    }
    // Each run loads what it uses, from the prefix (LD_DEBUG names every library initialised).
    const QString build = QDir::cleanPath(buildBaseDir()) + QLatin1Char('/');
    // One run of the installed host together with the libraries it initialised, divided by where
    // they came from.
    struct Installed
    {
        ProgramRun run;
        QStringList fromPrefix; // relative to the prefix, sorted
        QStringList system;     // file names of the other libraries
    };
    // Runs the installed host and sorts the loader's lines. A library from the build tree goes
    // into fromPrefix with a mark of its own, so it spoils the comparison with the expected list
    // and is named in the failure.
    const auto runInstalled = [&](const QStringList &arguments) {
        Installed installed;
        installed.run = runHost(arguments, env, prefix + QStringLiteral("/bin/diagnosis-host"));
        for (const QString &line : lines(installed.run.err)) {
            const int init = line.indexOf(QLatin1String("calling init: "));
            if (init >= 0) {
                // "calling init: " is 14 characters long, and what follows is the library's path.
                // It is cleaned because the loader may print it with parts such as bin/../lib.
                const QString library = QDir::cleanPath(line.mid(init + 14).trimmed());
                if (library.startsWith(build))
                    installed.fromPrefix.append(QStringLiteral("(build tree) ") + library);
                else if (library.startsWith(prefix + QLatin1Char('/')))
                    installed.fromPrefix.append(library.mid(prefix.size() + 1));
                else
                    installed.system.append(QFileInfo(library).fileName());
            }
            // Any other mention of the build tree counts as well, for instance a folder that was
            // searched without finding anything there.
            if (line.contains(build))
                installed.fromPrefix.append(QStringLiteral("(build tree) ") + line);
        }
        // The order of loading is no promise, so the names are sorted and can be compared with a
        // fixed list.
        installed.fromPrefix.sort();
        return installed;
    };
    // Compares the beginning of the names only, so the version behind .so does not matter.
    const auto loads = [](const Installed &installed, const char *library) {
        for (const QString &name : installed.system) {
            if (name.startsWith(QLatin1String(library)))
                return true;
        }
        return false;
    };
    // In sorted order, because it is compared with the sorted fromPrefix directly.
    const QStringList core{base + QLatin1String("libhostcore.so"), base + QLatin1String("libzemosdk.so"),
                           base + QLatin1String("plugins/DiagnosisPlugin/libDiagnosisPlugin.so")};
    // Libraries for one source or view alone, each in the names of Qt 5 and Qt 6. A plain export
    // must load none of them, and the runs below only those they need.
    const char *const onDemand[] = {"libQt6Charts",  "libQt5Charts",  "libQt6SerialPort", "libQt5SerialPort",
                                    "libQt6Network", "libQt5Network", "libmm-glib"};

    // A profile file: neither source nor the signal view, nor what they need.
    const QString target = work(QStringLiteral("installed.txt"));
    const Installed profile =
        runInstalled({QStringLiteral("--modem"), QStringLiteral("lte"), QStringLiteral("--export"), target});
    QVERIFY2(profile.run.finished && profile.run.exitCode == 0, qPrintable(profile.run.describe()));
    QCOMPARE(exportLines(target), goldenLines(QStringLiteral("export-lte.txt")));
    // An exact list: a module loaded without need fails here just as a missing library does.
    QCOMPARE(profile.fromPrefix, core);
    for (const char *library : onDemand)
        QVERIFY2(!loads(profile, library), library);
    QVERIFY2(profile.run.err.contains(QStringLiteral("diagnosis.host: translation en from %1").arg(prefix).toUtf8()),
             profile.run.err.constData());

    // A modem on its AT port: the AT source's module and Qt Serial Port, not ModemManager's.
    AtSimulatorProcess sim;
    const QString socket = work(QStringLiteral("modem.sock"));
    QVERIFY2(sim.start(QStringLiteral("lte"), AtSimulatorProcess::Port::Socket, socket), qPrintable(sim.errorOutput()));
    const QStringList atModem{QStringLiteral("--modem"), QStringLiteral("at:unix:") + socket,
                              QStringLiteral("--export"), work(QStringLiteral("at.txt"))};
    const Installed at = runInstalled(atModem);
    QVERIFY2(at.run.finished && at.run.exitCode == 0, qPrintable(at.run.describe()));
    // The AT source's module is the one addition to the core.
    QCOMPARE(at.fromPrefix, QStringList(core) << base + QLatin1String(ZEMO_SOURCE_MODULE_DIR "/zemosource-at.so"));
    QVERIFY(loads(at, "libQt6SerialPort") || loads(at, "libQt5SerialPort"));
    QVERIFY(!loads(at, "libmm-glib") && !loads(at, "libQt6Charts") && !loads(at, "libQt5Charts"));

    // Asked only for its help or version, it reads no modem: not even the module --modem names.
    for (const char *option : {"--help", "--version"}) {
        // The modem is named along with the question, which would load its module if the host
        // opened the source before it looked at --help or --version.
        const Installed text =
            runInstalled({QStringLiteral("--modem"), QStringLiteral("modemmanager"), QLatin1String(option)});
        QVERIFY2(text.run.finished && text.run.exitCode == 0, qPrintable(text.run.describe()));
        for (const QString &library : text.fromPrefix)
            QVERIFY2(!library.contains(QLatin1String(ZEMO_SOURCE_MODULE_DIR)), qPrintable(library));
        for (const char *library : onDemand)
            QVERIFY2(!loads(text, library), library);
    }

    // The signal picture: the signal view's module and Qt Charts.
    const Installed signal =
        runInstalled({QStringLiteral("--modem"), QStringLiteral("lte"), QStringLiteral("--signal-log"),
                      work(QStringLiteral("signal.csv")), QStringLiteral("--signal-png"),
                      work(QStringLiteral("signal.png")), QStringLiteral("--duration"), QStringLiteral("1")});
    QVERIFY2(signal.run.finished && signal.run.exitCode == 0, qPrintable(signal.run.describe()));
    QVERIFY2(signal.fromPrefix.contains(base + QLatin1String(DIAG_HOST_MODULE_DIR "/signalview.so")),
             qPrintable(signal.fromPrefix.join(QLatin1Char(' '))));
    QVERIFY(loads(signal, "libQt6Charts") || loads(signal, "libQt5Charts"));
    QVERIFY(!loads(signal, "libmm-glib"));

    // A module missing from the installation is named in the one line, at once.
    for (const char *module : {ZEMO_SOURCE_MODULE_DIR "/zemosource-at.so", DIAG_HOST_MODULE_DIR "/signalview.so"})
        QVERIFY(QFile::remove(prefix + QLatin1Char('/') + base + QLatin1String(module)));
    // The same arguments as the run that worked above, so the missing module is the only
    // difference.
    const Installed noSource = runInstalled(atModem);
    QCOMPARE(noSource.run.exitCode, 1);
    QVERIFY2(noSource.run.err.contains("diagnosis-host: cannot use the modem at:unix:" + socket.toUtf8()
                                       + ": the at source module cannot be loaded: "),
             noSource.run.err.constData());
    // The log could still be written, but the picture cannot; the run fails as a whole.
    const Installed noView =
        runInstalled({QStringLiteral("--modem"), QStringLiteral("lte"), QStringLiteral("--signal-log"),
                      work(QStringLiteral("signal.csv")), QStringLiteral("--signal-png"),
                      work(QStringLiteral("missing.png")), QStringLiteral("--duration"), QStringLiteral("1")});
    QCOMPARE(noView.run.exitCode, 1);
    QVERIFY2(noView.run.err.contains("the signal view cannot be loaded: "), noView.run.err.constData());
    QVERIFY(!QFile::exists(work(QStringLiteral("missing.png"))));
}

// Creates a QApplication in the test process, which the dialogs and windows built here need. The
// host processes have one of their own.
QTEST_MAIN(tst_Host)
#include "tst_host.moc"
