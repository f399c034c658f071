// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <Change.h>
#include <TestSupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Cross-checks the resource keys in use against the Qt Linguist sources and the compiled
// translations. The setup parses the .ts files into m_catalogues, then gathers keys from the
// shipped configuration, the C++ sources and the catalogues themselves into m_keys. Both lists
// must be complete before the data functions run, because a test row holds only a catalogue index
// and a key. One group of tests judges the parsed .ts content, the other installs the .qm file and
// compares its answer with that same content. Installed translations are process-wide state, so
// each row starts and ends without one.
const char context[] = "DiagnosisPlugin";

struct Message
{
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty for a finished one
};

// One Qt Linguist source file, as far as the plug-in's context goes.
struct Catalogue
{
    QString language;   // from the file name: DiagnosisPlugin_<language>.ts
    QString tsLanguage; // the TS element's language attribute
    QString path;
    QString error;
    bool hasContext = false;
    QHash<QString, Message> messages;
    QStringList duplicates;
};

// A failure to open or parse lands in the error field rather than stopping the run, and messages
// read before a parse error are kept. The catalogue's own test row reports the error later.
Catalogue readCatalogue(const QString &path)
{
    Catalogue cat;
    cat.path = path;
    // Section 1 runs from the first underscore to the end, so DiagnosisPlugin_pt_BR.ts gives
    // "pt_BR" and not just "pt".
    cat.language = QFileInfo(path).completeBaseName().section(QLatin1Char('_'), 1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cat.error = file.errorString();
        return cat;
    }
    QXmlStreamReader xml(&file);
    QString contextName;
    QString source;
    // atEnd() is also true after a parse error, so malformed XML ends the loop.
    while (!xml.atEnd()) {
        xml.readNext();
        // Forgetting the name here keeps a following context from having its messages counted
        // under this one.
        if (xml.isEndElement() && xml.name() == QLatin1String("context"))
            contextName.clear();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            cat.tsLanguage = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            contextName = xml.readElementText();
            if (contextName == QLatin1String(context))
                cat.hasContext = true;
        } else if (name == QLatin1String("message")) {
            // A message without a source element is then stored under an empty key, not under the
            // source of the message before it.
            source.clear();
        } else if (name == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (name == QLatin1String("translation") && contextName == QLatin1String(context)) {
            Message message;
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A translation may have child elements, such as plural forms. The default mode would
            // raise an error on them; this one joins their text.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // The test must come before the insert, which replaces the earlier entry. A source
            // defined three times is listed here twice, and the last definition stays.
            if (cat.messages.contains(source))
                cat.duplicates.append(source);
            cat.messages.insert(source, message);
        }
    }
    if (xml.hasError())
        cat.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return cat;
}

// Every resourceID attribute of the configuration, and any other attribute or text that is a
// resource key.
void collectConfigKeys(const QString &path, QMap<QString, QString> &keys, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return;
    }
    const QString where = QFileInfo(path).fileName();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        // Taken before the token is examined, this gives a location such as "file.xml:12" for use
        // in row names.
        const QString at = QStringLiteral("%1:%2").arg(where).arg(xml.lineNumber());
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                const QString value = attribute.value().toString();
                // A resourceID counts whatever its value, even an empty one, which later fails as
                // an empty key. Other attributes count only with the IDS_ prefix.
                if (attribute.name() == QLatin1String("resourceID") || value.startsWith(QLatin1String("IDS_")))
                    keys.insert(value, at);
            }
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            const QString text = xml.text().toString().trimmed();
            if (text.startsWith(QLatin1String("IDS_")))
                keys.insert(text, at);
        }
    }
    if (xml.hasError())
        error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
}

// Every "IDS_..." string literal of the plug-in's sources. A literal that only starts a key
// ("IDS_LANG_" + ...) is collected as it stands, and fails: such keys cannot be checked.
void collectCodeKeys(const QString &dir, QMap<QString, QString> &keys, int &files)
{
    // The closing quote is part of the pattern, so a literal with a space or other character after
    // the key does not match. The scan works on plain text, so literals inside comments count too.
    static const QRegularExpression literal(QStringLiteral("\"(IDS_[A-Za-z0-9_]*)\""));
    // Subdirectories are not searched. Sorting by name makes the recorded first use the same on
    // each run.
    const QFileInfoList sources =
        QDir(dir).entryInfoList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : sources) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Only files that could be opened count, which lets the caller tell an unreadable
        // directory from sources without keys.
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        auto it = literal.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const int line = text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
            if (!keys.contains(match.captured(1)))
                keys.insert(match.captured(1), QStringLiteral("%1:%2").arg(info.fileName()).arg(line));
        }
    }
}

}

// Every resource key the shipped configuration and the plug-in's code use must have a finished
// translation in every catalogue, and the compiled catalogue must give that text to Change::tr.
class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void catalogueIsWellFormed_data();
    void catalogueIsWellFormed();
    void keyHasFinishedTranslation_data();
    void keyHasFinishedTranslation();
    void compiledCatalogueAnswers_data();
    void compiledCatalogueAnswers();

private:
    void keyRows();
    QString qmDir() const { return buildBaseDir() + QStringLiteral("/translations"); }

    // Filled once by initTestCase(). Rows refer to entries by index, so the order must not change
    // afterwards.
    QList<Catalogue> m_catalogues;
    // key -> where it is first used
    QMap<QString, QString> m_keys;
};

void tst_Translations::initTestCase()
{
    const QString tsDir = sourceDir() + QStringLiteral("/translations");
    const QFileInfoList files =
        QDir(tsDir).entryInfoList({QStringLiteral("DiagnosisPlugin_*.ts")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files)
        m_catalogues.append(readCatalogue(info.filePath()));
    QStringList languages;
    for (const Catalogue &cat : qAsConst(m_catalogues))
        languages.append(cat.language);
    // The row tables are built from this list, so a wrong directory has to fail here rather than
    // leave the later tests with nothing to check.
    QVERIFY2(languages.contains(QStringLiteral("en")), qPrintable(languages.join(QLatin1Char(' '))));
    QVERIFY2(languages.contains(QStringLiteral("de")), qPrintable(languages.join(QLatin1Char(' '))));

    QMap<QString, QString> configKeys;
    QString error;
    collectConfigKeys(shippedConfigPath(), configKeys, error);
    QVERIFY2(error.isEmpty(), qPrintable(shippedConfigPath() + QStringLiteral(": ") + error));
    QVERIFY2(!configKeys.isEmpty(), "no resource key found in the shipped configuration");

    QMap<QString, QString> codeKeys;
    int sourceFiles = 0;
    const QString codeDir = sourceDir() + QStringLiteral("/src/DiagnosisPlugin");
    collectCodeKeys(codeDir, codeKeys, sourceFiles);
    QVERIFY2(sourceFiles > 0, qPrintable(QStringLiteral("no sources in ") + codeDir));
    QVERIFY2(!codeKeys.isEmpty(), "no resource key found in the plug-in's sources");

    m_keys = configKeys;
    for (auto it = codeKeys.cbegin(); it != codeKeys.cend(); ++it) {
        // For a key used in both places, the configuration's location is the one shown.
        if (!m_keys.contains(it.key()))
            m_keys.insert(it.key(), it.value());
    }
    // A key that one catalogue translates is shown by the plug-in somewhere; the others need it too.
    for (const Catalogue &cat : qAsConst(m_catalogues)) {
        for (auto it = cat.messages.cbegin(); it != cat.messages.cend(); ++it) {
            if (!m_keys.contains(it.key()))
                m_keys.insert(it.key(), QFileInfo(cat.path).fileName());
        }
    }
}

void tst_Translations::init()
{
    // An empty answer shows that no translation from an earlier row is still installed.
    QCOMPARE(Change::tr(QStringLiteral("IDS_OK"), QLatin1String(context)), QString());
}

void tst_Translations::cleanup()
{
    // Done here because a failed check returns from the test function early.
    Change::removeTranslation();
}

// clang-format off
void tst_Translations::catalogueIsWellFormed_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_catalogues.size(); ++i)
        QTest::newRow(qPrintable(m_catalogues.at(i).language)) << i;
}
// clang-format on

void tst_Translations::catalogueIsWellFormed()
{
    QFETCH(int, index);
    const Catalogue &cat = m_catalogues.at(index);
    QVERIFY2(cat.error.isEmpty(), qPrintable(cat.path + QStringLiteral(": ") + cat.error));
    QVERIFY2(cat.hasContext, qPrintable(cat.path + QStringLiteral(": no context ") + QLatin1String(context)));
    // lrelease takes plural rules and the like from this attribute, not from the file name.
    QVERIFY2(cat.tsLanguage == cat.language || cat.tsLanguage.startsWith(cat.language + QLatin1Char('_')),
             qPrintable(QStringLiteral("%1: language \"%2\"").arg(cat.path, cat.tsLanguage)));
    QVERIFY2(cat.duplicates.isEmpty(),
             qPrintable(QStringLiteral("defined twice: ") + cat.duplicates.join(QStringLiteral(", "))));
    QVERIFY2(QFileInfo::exists(qmDir() + QStringLiteral("/DiagnosisPlugin_%1.qm").arg(cat.language)),
             qPrintable(QStringLiteral("not compiled into ") + qmDir()));
}

// Builds the cross product of catalogues and keys: 2 catalogues and 100 keys give 200 rows. The
// row name carries language, key and location, so a failure can be traced without a debugger.
void tst_Translations::keyRows()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    for (int i = 0; i < m_catalogues.size(); ++i) {
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
            const QString row = QStringLiteral("%1 %2 (%3)").arg(m_catalogues.at(i).language, it.key(), it.value());
            QTest::newRow(qPrintable(row)) << i << it.key();
        }
    }
}

void tst_Translations::keyHasFinishedTranslation_data()
{
    keyRows();
}

void tst_Translations::keyHasFinishedTranslation()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    const Catalogue &cat = m_catalogues.at(index);
    QVERIFY2(!key.isEmpty(), "empty resource key");
    QVERIFY2(cat.messages.contains(key), "no translation");
    const Message message = cat.messages.value(key);
    // Any type attribute means the entry is not a finished one, even if it has text.
    QVERIFY2(message.type.isEmpty(), qPrintable(QStringLiteral("translation is %1").arg(message.type)));
    QVERIFY2(!message.translation.trimmed().isEmpty(), "empty translation");
    // The host takes a text equal to its key for a missing translation.
    QVERIFY2(message.translation != key, "translation is the key itself");
}

void tst_Translations::compiledCatalogueAnswers_data()
{
    keyRows();
}

void tst_Translations::compiledCatalogueAnswers()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    const Catalogue &cat = m_catalogues.at(index);
    QVERIFY2(Change::installTranslation(qmDir(), QLatin1String(context), cat.language),
             qPrintable(qmDir() + QStringLiteral(": cannot load DiagnosisPlugin_") + cat.language));
    const QString expected = cat.messages.value(key).translation;
    const QString answer = Change::tr(key, QLatin1String(context));
    // Must precede the comparison: value() gives an empty text for a key the catalogue lacks, and
    // two empty texts would compare equal.
    QVERIFY2(!answer.isEmpty(), "the compiled catalogue does not translate the key");
    QCOMPARE(answer, expected);
}

// No widgets are used, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"
