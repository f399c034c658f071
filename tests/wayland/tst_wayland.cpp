// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The demo host on a Wayland-only desktop: weston on its headless backend, no X server. Its main
// window, the diagnostics dialog and the signal view are top-level windows the compositor shows,
// under the desktop file's name (which gives them their icon and identity there), and each draws
// its contents: the compositor's own screenshot holds them.

#include <TestSupport.h>
#include <WestonSession.h>
#include <XSession.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char appId[] = "org.diagnosisplugin.Diagnosis";

// The pixels of the region that differ from the same pixels of the empty desktop, and the ones
// clearly darker or lighter than the region's most common colour (drawn text and lines).
struct Drawn
{
    qint64 area = 0;
    qint64 changed = 0;
    qint64 ink = 0;
};

Drawn drawnIn(const QImage &shot, const QImage &desktop, const QRegion &region)
{
    Drawn drawn;
    QHash<QRgb, qint64> counts;
    for (const QRect &rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                ++counts[pixel];
                ++drawn.area;
                if (pixel != desktop.pixel(x, y))
                    ++drawn.changed;
            }
        }
    }
    QRgb background = 0;
    qint64 most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QRgb p = it.key();
        const int diff = qMax(qAbs(qRed(p) - qRed(background)),
                              qMax(qAbs(qGreen(p) - qGreen(background)), qAbs(qBlue(p) - qBlue(background))));
        if (diff > 96)
            drawn.ink += it.value();
    }
    return drawn;
}

}

class tst_Wayland : public QObject
{
    Q_OBJECT

private slots:
    void hostWindowsOnWeston();
};

void tst_Wayland::hostWindowsOnWeston()
{
    const QStringList missing = WestonSession::missingPrograms();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1 (package weston)").arg(missing.join(QStringLiteral(", ")))));
    const QString platformPlugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                                   + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFileInfo::exists(platformPlugin))
        QSKIP(qPrintable(
            QStringLiteral("Qt's Wayland platform is not installed (package qt6-wayland): no %1").arg(platformPlugin)));

    // The name the windows go by is the installed desktop entry's.
    QVERIFY(QFileInfo::exists(QStringLiteral(DIAG_TEST_SOURCE_DIR "/packaging/") + QLatin1String(appId)
                              + QStringLiteral(".desktop")));

    WestonSession weston;
    QVERIFY2(weston.start(QSize(1920, 1200)), qPrintable(weston.error()));
    QTemporaryDir home;
    QTemporaryDir shots;
    QVERIFY(home.isValid() && shots.isValid());
    const QString desktopShot = weston.screenshot(shots.path());
    QVERIFY2(!desktopShot.isEmpty(), qPrintable(weston.error()));
    const QImage desktop = QImage(desktopShot).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!desktop.isNull());

    // The compositor places new windows where it likes; where one hides most of another, the
    // host is started again (a few times at most).
    const QStringList titles{QStringLiteral("Signal"), QStringLiteral("Diagnostics"),
                             QStringLiteral("Connection Manager")};
    for (int attempt = 1;; ++attempt) {
        QProcess host;
        host.setProcessEnvironment(weston.clientEnvironment(home.path()));
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(buildBaseDir() + QStringLiteral("/bin/diagnosis-host"),
                   {QStringLiteral("--modem"), QStringLiteral("wcdma"), QStringLiteral("--signal-view"),
                    QStringLiteral("--close-after-ms"), QStringLiteral("60000")});
        QVERIFY2(host.waitForStarted(10000), qPrintable(host.errorString()));
        auto stopHost = qScopeGuard([&host] { XSession::stopProgram(&host); });

        QList<WestonSession::Window> windows;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && host.state() == QProcess::Running) {
            windows.clear();
            for (const WestonSession::Window &window : weston.topLevelWindows()) {
                if (window.pid == host.processId())
                    windows.append(window);
            }
            if (windows.size() >= titles.size())
                break;
            QTest::qWait(200);
        }
        QStringList shown;
        for (const WestonSession::Window &window : windows)
            shown.append(QStringLiteral("'%1' of %2").arg(window.title, window.appId));
        QVERIFY2(windows.size() == titles.size(),
                 qPrintable(QStringLiteral("shown: %1; the host said: %2")
                                .arg(shown.join(QStringLiteral(", ")), QString::fromLocal8Bit(host.readAll()))));
        for (const WestonSession::Window &window : windows) {
            QVERIFY2(titles.contains(window.title), qPrintable(shown.join(QStringLiteral(", "))));
            QCOMPARE(window.appId, QLatin1String(appId));
        }

        // A second for the signal view's first samples and the dialog's values to be drawn.
        QTest::qWait(1500);
        const QString shotPath = weston.screenshot(shots.path());
        QVERIFY2(!shotPath.isEmpty(), qPrintable(weston.error()));
        const QImage shot = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), desktop.size());

        // What of each window is not under the ones above it (the topmost is listed first).
        QRegion above;
        QList<QRegion> visible;
        bool hidden = false;
        for (const WestonSession::Window &window : windows) {
            const QRect onOutput = window.geometry.intersected(shot.rect());
            visible.append(QRegion(onOutput).subtracted(above));
            above += onOutput;
            const QRegion &part = visible.last();
            qint64 area = 0;
            for (const QRect &rect : part)
                area += qint64(rect.width()) * rect.height();
            if (area * 10 < qint64(window.geometry.width()) * window.geometry.height() * 4)
                hidden = true;
        }
        if (hidden && attempt < 5)
            continue;
        QVERIFY2(!hidden, "the compositor hid most of a window behind another on every try");

        for (int i = 0; i < windows.size(); ++i) {
            const Drawn drawn = drawnIn(shot, desktop, visible.at(i));
            const QString what = QStringLiteral("'%1': %2 of %3 pixels changed, %4 drawn as text or lines")
                                     .arg(windows.at(i).title)
                                     .arg(drawn.changed)
                                     .arg(drawn.area)
                                     .arg(drawn.ink);
            qInfo("%s", qPrintable(what));
            QVERIFY2(drawn.changed * 10 >= drawn.area * 9, qPrintable(what));
            QVERIFY2(drawn.ink >= 400, qPrintable(what));
        }
        const QString kept =
            QDir(QStringLiteral(DIAG_TEST_BASE_DIR)).filePath(QStringLiteral("tests/wayland-host.png"));
        QFile::remove(kept);
        QFile::copy(shotPath, kept);
        break;
    }
}

QTEST_GUILESS_MAIN(tst_Wayland)
#include "tst_wayland.moc"
