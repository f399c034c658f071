// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keyboard only, as a user without a mouse works: Tab walks to a value, which is then selected
// whole, and Ctrl+C puts it into the CLIPBOARD selection, where another program's paste reads
// it (xclip here).

#include <TestSupport.h>
#include <XSession.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
const int waitMs = 20000;
// More than the rows and buttons of any page: Tab comes round to every value within it.
const int maxTabs = 30;
}

class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabThenCopy_data();
    void tabThenCopy();

private:
    bool startHost(const QStringList &arguments);
    QString shownWindow(const QString &title);
    bool keys(const QString &window, const QStringList &keys);
    // What a paste from the CLIPBOARD selection gets now; null when nothing owns it.
    QString clipboard() const;

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_host;
};

void tst_Keyboard::init()
{
    QStringList missing = XSession::missingPrograms(true);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        missing << QStringLiteral("xclip");
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: %1").arg(missing.join(QStringLiteral(", ")))));
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    m_x.reset(new XSession);
    QVERIFY2(m_x->start(QSize(1280, 1024), true), qPrintable(m_x->error()));
}

void tst_Keyboard::cleanup()
{
    XSession::stopProgram(m_host.get());
    m_host.reset();
    m_x.reset();
    m_home.reset();
}

bool tst_Keyboard::startHost(const QStringList &arguments)
{
    m_host = m_x->startHost(m_home->path(), arguments, waitMs);
    return m_host != nullptr;
}

QString tst_Keyboard::shownWindow(const QString &title)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < waitMs && m_host->state() == QProcess::Running) {
        const QStringList windows = m_x->windowsTitled(title);
        if (windows.size() == 1 && !m_x->frameExtents(windows.first()).isNull())
            return windows.first();
        QThread::msleep(100);
    }
    return QString();
}

bool tst_Keyboard::keys(const QString &window, const QStringList &keys)
{
    return !m_x->run(QStringLiteral("xdotool"),
                     QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                 QStringLiteral("key"), QStringLiteral("--window"), window}
                         + keys)
                .isNull();
}

QString tst_Keyboard::clipboard() const
{
    return m_x->run(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

// clang-format off
void tst_Keyboard::tabThenCopy_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("value");

    QTest::newRow("tabbed window, IMEI") << "wcdma" << "352748104829138";
    QTest::newRow("tabbed window, device name") << "wcdma" << "ZM-2000";
    QTest::newRow("CDMA window, first row") << "cdma" << "6/50";
    QTest::newRow("CDMA window, MEID") << "cdma" << "A1000031F4C2D7";
}
// clang-format on

void tst_Keyboard::tabThenCopy()
{
    QFETCH(QString, profile);
    QFETCH(QString, value);

    QVERIFY(startHost({QStringLiteral("--modem"), profile}));
    const QString dialog = shownWindow(QStringLiteral("Diagnostics"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(QString::fromLocal8Bit(m_host->readAll()).left(4000)));
    QVERIFY2(clipboard().isNull(), "the clipboard is owned before anything was copied");

    QStringList copied;
    for (int i = 0; i < maxTabs && !copied.contains(value); ++i) {
        QVERIFY(keys(dialog, {QStringLiteral("Tab"), QStringLiteral("ctrl+c")}));
        // The paste asks the host, which answers from its event loop.
        const QString pasted = clipboard();
        if (!pasted.isNull() && (copied.isEmpty() || copied.last() != pasted))
            copied << pasted;
    }
    QVERIFY2(copied.contains(value),
             qPrintable(QStringLiteral("pasted after Tab, Ctrl+C: [%1]").arg(copied.join(QStringLiteral("] [")))));
}

QTEST_GUILESS_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
