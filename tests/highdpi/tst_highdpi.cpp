// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <ProgramRun.h>
#include <TestSupport.h>
#include <XSession.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Starts an X server of 1920 x 1200 at a chosen DPI, runs the built programs on it as child
// processes, and checks that the host window grows with the DPI and that the user view test still
// fits. Each test first starts a session in m_x, because environment() reads the display name from
// it, and cleanup() drops the session after each row. The home folder in m_home is made once and
// shared by the rows. The test process itself opens no window: it judges pictures, exit codes and
// printed test results.
class tst_HighDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowScales_data();
    void windowScales();
    void everythingFits_data();
    void everythingFits();

private:
    // A process environment on this test's X server, as a desktop at that DPI gives it.
    QProcessEnvironment environment() const;
    QImage windowPicture(int dpi, const QString &profile);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<XSession> m_x;
};

void tst_HighDpi::initTestCase()
{
    // A skip in initTestCase() skips the whole test class, so a machine without the X programs
    // reports no failures.
    const QStringList missing = XSession::missingPrograms(false);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1 (scripts/setup.sh installs them)")
                             .arg(missing.join(QStringLiteral(", ")))));
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void tst_HighDpi::cleanup()
{
    // Stops the server also after a row that returned early on a failed check.
    m_x.reset();
}

// m_x must hold a started session and m_home must exist, since both are dereferenced here.
QProcessEnvironment tst_HighDpi::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The Qt scaling variables go, so a setting of the user's desktop cannot change the size that
    // the server's DPI should decide. The language variables go for the same reason: longer texts
    // would change the layout.
    for (const char *name : {"WAYLAND_DISPLAY", "QT_LOGGING_RULES", "LANGUAGE", "LANG", "LC_MESSAGES", "XAUTHORITY",
                             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DISPLAY"), m_x->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path());
    XSession::isolateClient(env);
    return env;
}

// clang-format off
void tst_HighDpi::windowScales_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("profile");

    QTest::newRow("120 DPI") << 120 << "wcdma";
    QTest::newRow("144 DPI") << 144 << "lte";
    QTest::newRow("192 DPI") << 192 << "wcdma";
    QTest::newRow("192 DPI, CDMA window") << 192 << "cdma";
}
// clang-format on

// The host's picture of its window at a DPI, or a null image (with the failure recorded).
QImage tst_HighDpi::windowPicture(int dpi, const QString &profile)
{
    m_x = std::make_unique<XSession>();
    if (!m_x->start(QSize(1920, 1200), false, dpi)) {
        // QVERIFY2 returns without a value and cannot be used in a function that returns an image.
        // The failure is recorded by hand, and the null image makes the caller stop.
        QTest::qFail(qPrintable(m_x->error()), __FILE__, __LINE__);
        return QImage();
    }
    // The DPI is part of the name, so the reference picture at 96 and the scaled one do not
    // overwrite each other.
    const QString png = m_home->filePath(QStringLiteral("window-%1.png").arg(dpi));
    const ProgramRun run = runProgram(buildBaseDir() + QStringLiteral("/bin/diagnosis-host"),
                                      {QStringLiteral("--modem"), profile, QStringLiteral("--screenshot"), png},
                                      environment());
    // The server goes before the result is judged, so no path leaves it running and the next call
    // can start one at another DPI.
    m_x.reset();
    if (!run.finished || run.exitCode != 0) {
        QTest::qFail(qPrintable(run.describe()), __FILE__, __LINE__);
        return QImage();
    }
    return QImage(png);
}

// The window has as many pixels as at 96 DPI times DPI / 96 each way: it grows with its fonts.
void tst_HighDpi::windowScales()
{
    QFETCH(int, dpi);
    QFETCH(QString, profile);
    const QImage reference = windowPicture(96, profile);
    QVERIFY(!reference.isNull());
    const QImage image = windowPicture(dpi, profile);
    QVERIFY(!image.isNull());
    // At 144 DPI the factor is 144 / 96 = 1.5, so a reference of 600 x 400 asks for 900 x 600.
    const qreal factor = dpi / 96.0;
    const QSize expected(qRound(reference.width() * factor), qRound(reference.height() * factor));
    // One pixel either way is allowed for rounding in the layout.
    QVERIFY2(qAbs(image.width() - expected.width()) <= 1 && qAbs(image.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2, not %3 x %4")
                            .arg(image.width())
                            .arg(image.height())
                            .arg(expected.width())
                            .arg(expected.height())));
}

// clang-format off
void tst_HighDpi::everythingFits_data()
{
    QTest::addColumn<int>("dpi");

    QTest::newRow("120 DPI") << 120;
    QTest::newRow("192 DPI") << 192;
}
// clang-format on

// Every profile, language and page of the user view: no tab scroll buttons, every value whole,
// every row its full height.
void tst_HighDpi::everythingFits()
{
    QFETCH(int, dpi);
    m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->start(QSize(1920, 1200), false, dpi), qPrintable(m_x->error()));

    // Runs one function of the user view test program on this display, with two minutes for its
    // many combinations.
    const ProgramRun run =
        runProgram(QStringLiteral(DIAG_USERVIEW_TEST), {QStringLiteral("everythingFits")}, environment(), 120000);
    QVERIFY2(run.finished, qPrintable(run.describe()));
    QStringList failures;
    const QStringList lines = QString::fromLocal8Bit(run.out).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Keeps the failure lines and the lines with their source positions, so the message shows
        // them without the passes in between.
        if (line.startsWith(QLatin1String("FAIL!")) || line.contains(QLatin1String("Loc: ")))
            failures << line;
    }
    QVERIFY2(run.exitCode == 0 && failures.isEmpty(),
             qPrintable(QStringLiteral("exit %1\n%2\n%3")
                            .arg(run.exitCode)
                            .arg(failures.join(QLatin1Char('\n')), QString::fromLocal8Bit(run.err))));
    // The totals line comes at the end of a Qt Test run. Without this check, a program that
    // printed nothing and exited with 0 would pass.
    QVERIFY2(run.out.contains("Totals: "), qPrintable(run.describe()));
}

QTEST_GUILESS_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
