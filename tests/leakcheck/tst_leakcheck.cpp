// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <cstdlib>

namespace {

void *volatile lostBlock = nullptr;

// The child: an application on the offscreen platform (whose own leak at exit the suppressions
// name) and, for "lose", one block the program loses itself.
int runProbe(const QByteArray &what, int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QGuiApplication app(argc, argv);
    }
    if (what == "lose") {
        lostBlock = std::malloc(4096);
        lostBlock = nullptr;
    }
    return 0;
}

}

// The sanitizer run (scripts/test.sh --sanitize) reports a leak of the project's own code and
// stays quiet about the ones outside it that scripts/lsan.supp names.
class tst_LeakCheck : public QObject
{
    Q_OBJECT

private slots:
    void leaksReported_data();
    void leaksReported();
};

// clang-format off
void tst_LeakCheck::leaksReported_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("reported");

    QTest::newRow("a block the program loses") << "lose" << true;
    QTest::newRow("only the offscreen platform's own leak") << "platform" << false;
}
// clang-format on

void tst_LeakCheck::leaksReported()
{
#ifndef DIAG_SANITIZED
    QSKIP("not a sanitizer build (scripts/test.sh --sanitize)");
#endif
    QFETCH(QString, probe);
    QFETCH(bool, reported);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DIAG_LEAK_PROBE"), probe);
    child.setProcessEnvironment(env);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), QStringList());
    QVERIFY(child.waitForStarted(10000));
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
        QFAIL("the probe did not end");
    }
    const QByteArray err = child.readAllStandardError();
    const bool clean = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    QVERIFY2(err.contains("LeakSanitizer: detected memory leaks") == reported, err.constData());
    QVERIFY2(clean == !reported, err.constData());
    if (reported) {
        // The report points at the code that lost it.
        QVERIFY2(err.contains("runProbe"), err.constData());
        QVERIFY2(!err.contains("libqoffscreen"), err.constData());
    }
}

int main(int argc, char *argv[])
{
    const QByteArray probe = qgetenv("DIAG_LEAK_PROBE");
    if (!probe.isEmpty())
        return runProbe(probe, argc, argv);
    tst_LeakCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leakcheck.moc"
