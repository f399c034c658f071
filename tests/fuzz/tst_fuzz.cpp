// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

using Entry = const char *(*)(const uint8_t *, size_t);

struct Target
{
    const char *name;
    Entry entry;
};

// Each target with its committed corpus, tests/fuzz/corpus/<name>/.
const Target targets[] = {
    {"configreader", &fuzzConfigReader}, {"profile", &fuzzProfileQueries}, {"atreplies", &fuzzAtReplies},
    {"mmprofile", &fuzzMmProfile},       {"atsession", &fuzzAtSession},
};

}

Q_DECLARE_METATYPE(Entry)

// Every input of the fuzz corpora through its target, without libFuzzer: each build checks
// them (the sanitizer build with its reports).
class tst_Fuzz : public QObject
{
    Q_OBJECT

private slots:
    void corpusReplays_data();
    void corpusReplays();
};

void tst_Fuzz::corpusReplays_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("input");

    for (const Target &target : targets) {
        const QString folder = QFINDTESTDATA(QStringLiteral("corpus/") + QLatin1String(target.name));
        QVERIFY2(!folder.isEmpty(), target.name);
        const QStringList inputs = QDir(folder).entryList(QDir::Files, QDir::Name);
        // A corpus that went missing would replay nothing and pass.
        QVERIFY2(inputs.size() >= 3, target.name);
        for (const QString &input : inputs)
            QTest::addRow("%s/%s", target.name, qPrintable(input)) << target.entry << folder + QLatin1Char('/') + input;
    }
}

void tst_Fuzz::corpusReplays()
{
    QFETCH(Entry, entry);
    QFETCH(QString, input);
    QFile file(input);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(input));
    const QByteArray bytes = file.readAll();
    const char *problem = entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    QVERIFY2(!problem, problem);
}

QTEST_APPLESS_MAIN(tst_Fuzz)
#include "tst_fuzz.moc"
