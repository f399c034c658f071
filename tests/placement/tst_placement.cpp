// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The diagnostics windows under a window manager: at start-up and when opened again from the
// host's menu, each one lies wholly on the screen, title bar included.

#include <TestSupport.h>
#include <XSession.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds. Each wait takes it separately, so one data row that goes through several waits can
// run well beyond 20 seconds.
const int waitMs = 20000;

QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}

// Each data row gets its own X session, home directory and host process: init builds the first
// two, the test body starts the host, and cleanup takes all three down. Helpers that need the host
// rely on startHost having succeeded.
class tst_Placement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onScreenWithTitleBar_data();
    void onScreenWithTitleBar();

private:
    bool startHost(const QStringList &arguments);
    // The one visible window with the title once the window manager has framed it and it
    // stays where it is; empty after the timeout.
    QString settledWindow(const QString &title);
    bool waitUntilGone(const QString &title);
    void verifyOnScreen(const QString &window, const QString &when);
    QString hostLog();

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_host;
};

void tst_Placement::init()
{
    const QStringList missing = XSession::missingPrograms(true);
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1 (scripts/setup.sh installs them)")
                             .arg(missing.join(QStringLiteral(", ")))));
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));
}

void tst_Placement::cleanup()
{
    // The order matters: the host goes first because it runs on the X session and was given the
    // home path, and the directory, which QTemporaryDir deletes on destruction, goes last. m_host
    // is null here if the host did not start.
    XSession::stopProgram(m_host.get());
    m_host.reset();
    m_x.reset();
    m_home.reset();
}

bool tst_Placement::startHost(const QStringList &arguments)
{
    m_host = m_x->startHost(m_home->path(), arguments, waitMs);
    return m_host != nullptr;
}

QString tst_Placement::hostLog()
{
    // readAll drains the process buffer, so a second call returns only newer output. The first
    // 4000 characters are kept.
    return m_host ? QString::fromLocal8Bit(m_host->readAll()).left(4000) : QString();
}

// Needs a non-null m_host. Two windows with the same title count as not settled, as does a frame
// whose four margins are all zero.
QString tst_Placement::settledWindow(const QString &title)
{
    QElapsedTimer timer;
    timer.start();
    QRect last;
    int sameReads = 0;
    while (timer.elapsed() < waitMs && m_host->state() == QProcess::Running) {
        const QStringList windows = m_x->windowsTitled(title);
        if (windows.size() == 1 && !m_x->frameExtents(windows.first()).isNull()) {
            const QRect frame = m_x->frameGeometry(windows.first());
            // A changed rectangle restarts the count. Three repeats mean four equal reads in a
            // row, so a window must hold still for about 300 ms: reads at 0, 100, 200 and 300 ms
            // give counts 0, 1, 2 and 3.
            sameReads = frame == last ? sameReads + 1 : 0;
            last = frame;
            if (sameReads >= 3)
                return windows.first();
        }
        QThread::msleep(100);
    }
    return QString();
}

bool tst_Placement::waitUntilGone(const QString &title)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < waitMs) {
        if (m_x->windowsTitled(title).isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

// A failed QVERIFY2 returns from this helper only, so a caller with further steps has to check
// QTest::currentTestFailed() itself.
void tst_Placement::verifyOnScreen(const QString &window, const QString &when)
{
    const QRect screen(QPoint(0, 0), m_x->screenSize());
    const QRect frame = m_x->frameGeometry(window);
    const QMargins extents = m_x->frameExtents(window);
    const QString where = QStringLiteral("%1: frame %2, client %3, title bar %4 px, screen %5")
                              .arg(when, describe(frame), describe(m_x->clientGeometry(window)))
                              .arg(extents.top())
                              .arg(describe(screen));
    QVERIFY2(extents.top() > 0, qPrintable(where));
    // Shared edges count as inside: on a 1280 pixel wide screen a frame at x 980 with width 300
    // ends at 1279 and passes, while one at x 981 fails.
    QVERIFY2(screen.contains(frame), qPrintable(where));
}

// clang-format off
void tst_Placement::onScreenWithTitleBar_data()
{
    QTest::addColumn<QString>("profile");

    QTest::newRow("tabbed window") << "wcdma";
    QTest::newRow("CDMA window") << "cdma";
}
// clang-format on

void tst_Placement::onScreenWithTitleBar()
{
    QFETCH(QString, profile);
    const QString dialogTitle = QStringLiteral("Diagnostics");
    const QString hostTitle = QStringLiteral("Connection Manager");

    QVERIFY(startHost({QStringLiteral("--modem"), profile}));
    QString dialog = settledWindow(dialogTitle);
    QVERIFY2(!dialog.isEmpty(), qPrintable(hostLog()));
    verifyOnScreen(dialog, QStringLiteral("at start-up"));
    if (QTest::currentTestFailed())
        return;

    // Escape closes it; the host's Ctrl+D opens it again.
    QVERIFY(!m_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog,
                                                  QStringLiteral("key"), QStringLiteral("Escape")})
                 .isNull());
    // The old window must be gone before reopening, or the later settledWindow call with the same
    // title could return it.
    QVERIFY2(waitUntilGone(dialogTitle), "Escape did not close the diagnostics window");
    // On a loaded machine the window manager may still be handing the focus back.
    const QString host = settledWindow(hostTitle);
    QVERIFY2(!host.isEmpty(), qPrintable(hostLog()));
    // Only a null result counts as failure, so a command that prints nothing can still pass.
    QVERIFY(!m_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), host,
                                                  QStringLiteral("key"), QStringLiteral("ctrl+d")})
                 .isNull());
    // The lookup is repeated because the reopened window may have another id.
    dialog = settledWindow(dialogTitle);
    QVERIFY2(!dialog.isEmpty(), qPrintable(hostLog()));
    verifyOnScreen(dialog, QStringLiteral("opened again"));
}

// The test process itself needs no display, since the X session starts only in init.
QTEST_GUILESS_MAIN(tst_Placement)
#include "tst_placement.moc"
