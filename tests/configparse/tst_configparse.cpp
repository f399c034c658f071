// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <DiagnosticsConfigParse.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reading DiagnosisConfig.xml: sections, gates, tabs, errors and the counted singleton.
class tst_ConfigParse : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function, and again around each row of a
    // data-driven one, so a row starts with a fresh directory and an empty configuration object.
    void init();
    void cleanup();

    // Qt pairs a slot with its table by name: documentOrder_data() fills the rows and
    // documentOrder() runs once per row. Renaming one without the other leaves the test without
    // its data.
    void workedExample();
    void documentOrder_data();
    void documentOrder();
    void customisationGate_data();
    void customisationGate();
    void customiseNameQueryTrace_data();
    void customiseNameQueryTrace();
    void encodings_data();
    void encodings();
    void errorsKeepWhatWasRead_data();
    void errorsKeepWhatWasRead();
    void hostileFiles_data();
    void hostileFiles();
    void statusSaysWhereReadingStopped_data();
    void statusSaysWhereReadingStopped();
    void missingFileIsNotOpened();
    void namedPipeIsNotOpened();
    void loadTwiceAppendsTabs();
    void releaseData();
    void referenceCount();

private:
    // The whole configuration as one comparable text.
    QString describe() const;
    // Returns LoadFile()'s own result: the tests expect 0 for a file read to its end and 3 for one
    // that could not be opened or read through.
    int load(const QByteArray &xml);

    // Created in init() and deleted in cleanup(); configuration files are written below this
    // directory.
    TempBaseDir *m_base = nullptr;
    // The counted singleton. It is obtained from GetInstance() and given back through
    // DestroyInstance(), so it must not be deleted directly.
    DiagnosticsConfigParse *m_config = nullptr;
};

void tst_ConfigParse::init()
{
    // The simulator's state is shared by the whole process. Without a reset, device names set by
    // an earlier row would decide later ones, and the recorded calls would spoil the exact counts
    // in customisationGate().
    ZemoSim::reset();
    m_base = new TempBaseDir;
    QVERIFY(m_base->isValid());
    m_config = DiagnosticsConfigParse::GetInstance();
}

void tst_ConfigParse::cleanup()
{
    // One give-back more than references deletes the object.
    DiagnosticsConfigParse::DestroyInstance();
    // init() took the count to 1: the first call brings it to 0 and leaves the object alive, this
    // second one deletes it. With a single call the tabs of one test would still be there in the
    // next, because loading appends.
    DiagnosticsConfigParse::DestroyInstance();
    m_config = nullptr;
    delete m_base;
    m_base = nullptr;
}

// Puts the bytes in place unchanged in meaning: they are raw, not a QString, so that tests can
// choose the encoding or pass broken input. Calling it twice in a test reads into the same object
// without clearing it.
int tst_ConfigParse::load(const QByteArray &xml)
{
    m_base->writeConfig(xml);
    return m_config->LoadFile(QStringLiteral("DiagnosisConfig.xml"));
}

// Turns a map into "key=value; key=value". A null map gives "none" and an empty one gives an empty
// text, so the tests can tell released containers from containers nothing was stored in.
static QString describeMap(const QHash<QString, QString> *map)
{
    if (!map)
        return QStringLiteral("none");
    QStringList entries;
    for (auto it = map->cbegin(); it != map->cend(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    // QHash iterates in an unspecified order that may differ between runs; sorting makes the text
    // comparable.
    entries.sort();
    return entries.join(QStringLiteral("; "));
}

// Writes one line for settings, one for customisation and one per tab, in list order. A tab T with
// resource IDS_T and one hidden item d reads "tab T|IDS_T|shown: d||hidden", the empty place
// between the bars being the item's missing resource ID.
QString tst_ConfigParse::describe() const
{
    QStringList lines;
    lines << QStringLiteral("settings: ") + describeMap(m_config->GetSettingInformation());
    lines << QStringLiteral("custom: ") + describeMap(m_config->GetDeviceCustomizationInformation());
    const QList<DiagTabInfo> *tabs = m_config->GetTabInformation();
    // A null tab list is reported as "tabs: none", while an empty list adds no line at all.
    // releaseData() relies on this difference.
    if (!tabs)
        return lines.join(QLatin1Char('\n')) + QStringLiteral("\ntabs: none");
    for (const DiagTabInfo &tab : *tabs) {
        QStringList items;
        // A tab without an item list prints just like one with an empty list.
        if (tab.plistItem) {
            for (const DiagItemInfo &item : *tab.plistItem)
                items << item.name + QLatin1Char('|') + item.resourceID + QLatin1Char('|')
                             + (item.show ? QStringLiteral("shown") : QStringLiteral("hidden"));
        }
        // The blank after the colon is added together with the items, so a tab without items ends
        // in "shown:" with no trailing space. The multi-argument arg() replaces all places in one
        // pass, so a "%1" inside a tab name would not be expanded again.
        lines << QStringLiteral("tab %1|%2|%3:%4")
                     .arg(tab.name, tab.resourceID, tab.show ? QStringLiteral("shown") : QStringLiteral("hidden"),
                          items.isEmpty() ? QString() : QStringLiteral(" ") + items.join(QStringLiteral("; ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// Runs a complete sample file through the loader and compares it with a stored description. The
// device name must be set before LoadFile(), since customize sections are matched against it while
// the file is being read.
void tst_ConfigParse::workedExample()
{
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetCustomizeName"), {{"name", "OPERATOR-B"}});
    QVERIFY(m_base->copyConfig(QFINDTESTDATA("data/worked-example.xml")));
    QCOMPARE(m_config->LoadFile(QStringLiteral("DiagnosisConfig.xml")), 0);

    QFile expected(QFINDTESTDATA("data/worked-example.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly | QIODevice::Text));
    // describe() ends without a line break whereas a text file usually has one, hence trimmed().
    QCOMPARE(describe(), QString::fromUtf8(expected.readAll()).trimmed());
}

// What the reader does with sections, items and tabs, in document order.
// clang-format off
void tst_ConfigParse::documentOrder_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");

    const QString noCustom = QStringLiteral("\ncustom: ");
    // Only the exact text "false" hides. 'False', '0', 'no' and a missing attribute all leave a
    // tab or item shown, so a, b and c are shown and d is hidden.
    QTest::newRow("show attribute rules")
        << QByteArray("<zemodoc><tab name='T' resourceID='IDS_T' show='False'>"
                      "<item name='a' show='0'/><item name='b' show='no'/><item name='c'/>"
                      "<item name='d' show='false'/></tab>"
                      "<tab name='U' show='false'></tab></zemodoc>")
        << QStringLiteral("settings: ") + noCustom
               + QStringLiteral("\ntab T|IDS_T|shown: a||shown; b||shown; c||shown; d||hidden\ntab U||hidden:");
    // The section decides which attribute is stored: "value" under function, "show" under
    // CDMADiagnostics. SaveButton therefore gets "true" from value and ESN gets "TRUE" from show,
    // letter case kept. A missing attribute is stored as an empty text, not skipped.
    QTest::newRow("attributes per section")
        << QByteArray("<zemodoc><function><item name='SaveButton' value='true' show='false'/>"
                      "<item name='NoValue'/></function>"
                      "<CDMADiagnostics><item name='ESN' show='TRUE' value='false'/><item name='MEID'/>"
                      "</CDMADiagnostics></zemodoc>")
        << QStringLiteral("settings: ESN=TRUE; MEID=; NoValue=; SaveButton=true") + noCustom;
    // An item needs a section to say which attribute to take. Early comes before one and is
    // dropped; Late follows the empty function element and is kept.
    QTest::newRow("item before any section ignored")
        << QByteArray("<zemodoc><item name='Early' value='x'/><function/><item name='Late' value='y'/></zemodoc>")
        << QStringLiteral("settings: Late=y") + noCustom;
    // The current section is changed by start tags, not by end tags, so an item placed after the
    // closing function tag still counts as a function item.
    QTest::newRow("section stays after its end tag")
        << QByteArray("<zemodoc><function></function><item name='After' value='1'/></zemodoc>")
        << QStringLiteral("settings: After=1") + noCustom;
    // Both sections write to one map under the item's name: ESN goes from v1 to s2 to s3, and s3
    // remains.
    QTest::newRow("last entry of a name wins across sections")
        << QByteArray("<zemodoc><function><item name='ESN' value='v1'/></function>"
                      "<CDMADiagnostics><item name='ESN' show='s2'/><item name='ESN' show='s3'/>"
                      "</CDMADiagnostics></zemodoc>")
        << QStringLiteral("settings: ESN=s3") + noCustom;
    // The function section is still current here, yet SaveButton goes to the tab's list and not to
    // the settings. The comment and the unknown element inside the tab are passed over.
    QTest::newRow("tab items never reach the settings")
        << QByteArray("<zemodoc><function/><tab name='T'><!-- note --><item name='SaveButton' value='true'/>"
                      "<other/></tab></zemodoc>")
        << QStringLiteral("settings: ") + noCustom + QStringLiteral("\ntab T||shown: SaveButton||shown");
    // Outer is stored with item a as soon as Inner starts. Inner itself becomes no tab, so its
    // item is read as a plain one under the still current CDMADiagnostics section and lands in the
    // settings as ESN=true. Next is then an ordinary tab.
    QTest::newRow("tab inside a tab ends the outer one")
        << QByteArray("<zemodoc><CDMADiagnostics/><tab name='Outer'><item name='a'/>"
                      "<tab name='Inner'><item name='ESN' show='true'/></tab></tab>"
                      "<tab name='Next'/></zemodoc>")
        << QStringLiteral("settings: ESN=true") + noCustom
               + QStringLiteral("\ntab Outer||shown: a||shown\ntab Next||shown:");
    QTest::newRow("empty root")
        << QByteArray("<zemodoc></zemodoc>") << QStringLiteral("settings: ") + noCustom;
    QTest::newRow("empty root, one tag") << QByteArray("<zemodoc/>") << QStringLiteral("settings: ") + noCustom;
    // The load still returns 0: a wrong root name is no error, but nothing below it is taken.
    QTest::newRow("root of another name yields nothing")
        << QByteArray("<config><function><item name='SaveButton' value='true'/></function>"
                      "<tab name='T'/><common><simmsgprompt>USIM</simmsgprompt></common></config>")
        << QStringLiteral("settings: ") + noCustom;
}
// clang-format on

void tst_ConfigParse::documentOrder()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    QCOMPARE(load(xml), 0);
    QCOMPARE(describe(), expected);
}

// Which "simmsgprompt" counts, given the device's customisation name.
// clang-format off
void tst_ConfigParse::customisationGate_data()
{
    // The rows treat the prompt as passing a gate that starts closed. A common element opens it,
    // as does a customize element whose name equals the device's, and taking one prompt closes it
    // again. Each prompt taken replaces the one before.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("deviceName"); // null: the name query fails
    QTest::addColumn<QString>("expected");
    // Expected number of device calls: one per customize element in the file, with no caching of
    // the name between them.
    QTest::addColumn<int>("nameQueries");

    const QByteArray commonThenMatch("<zemodoc><common><simmsgprompt>SIM/USIM</simmsgprompt></common>"
                                     "<customize name='OPERATOR-B'><simmsgprompt>USIM</simmsgprompt></customize>"
                                     "</zemodoc>");
    // Common opens the gate and SIM/USIM is taken, closing it. The matching customize opens it
    // again, so USIM replaces the first value.
    QTest::newRow("matching customize after common wins")
        << commonThenMatch << QStringLiteral("OPERATOR-B") << QStringLiteral("simmsgprompt=USIM") << 1;
    QTest::newRow("other device keeps common")
        << commonThenMatch << QStringLiteral("OPERATOR-C") << QStringLiteral("simmsgprompt=SIM/USIM") << 1;
    QTest::newRow("name differing in letter case keeps common")
        << commonThenMatch << QStringLiteral("Operator-b") << QStringLiteral("simmsgprompt=SIM/USIM") << 1;
    // Position decides, not how specific the section is: common comes later, opens the gate once
    // more and overwrites the operator's USIM.
    QTest::newRow("matching customize before common loses")
        << QByteArray("<zemodoc><customize name='OPERATOR-B'><simmsgprompt>USIM</simmsgprompt></customize>"
                      "<common><simmsgprompt>SIM/USIM</simmsgprompt></common></zemodoc>")
        << QStringLiteral("OPERATOR-B") << QStringLiteral("simmsgprompt=SIM/USIM") << 1;
    QTest::newRow("two matching customize: the last")
        << QByteArray("<zemodoc><customize name='X'><simmsgprompt>UIM</simmsgprompt></customize>"
                      "<customize name='X'><simmsgprompt>USIM</simmsgprompt></customize></zemodoc>")
        << QStringLiteral("X") << QStringLiteral("simmsgprompt=USIM") << 2;
    // The gate opened by the empty common element has not been used up, and a customize that does
    // not match does not close it. The prompt meant for OTHER is therefore taken on device X.
    QTest::newRow("common without prompt leaves the gate open")
        << QByteArray("<zemodoc><common/><customize name='OTHER'><simmsgprompt>UIM</simmsgprompt></customize>"
                      "</zemodoc>")
        << QStringLiteral("X") << QStringLiteral("simmsgprompt=UIM") << 1;
    // The second prompt stands directly under the root. The gate was closed by the first one and
    // nothing has opened it since, so it is ignored. Without a customize element the device is not
    // asked at all.
    QTest::newRow("gate closes after one prompt")
        << QByteArray("<zemodoc><common><simmsgprompt>SIM/USIM</simmsgprompt></common>"
                      "<simmsgprompt>USIM</simmsgprompt></zemodoc>")
        << QStringLiteral("X") << QStringLiteral("simmsgprompt=SIM/USIM") << 0;
    // Nothing opens the gate here, so the map stays empty.
    QTest::newRow("no prompt taken")
        << QByteArray("<zemodoc><customize name='OTHER'><simmsgprompt>UIM</simmsgprompt></customize></zemodoc>")
        << QStringLiteral("X") << QString() << 1;
    // With the query failing, the device name counts as empty. It differs from 'X' but equals the
    // missing name of the second customize, whose prompt is taken.
    QTest::newRow("failing name query matches an empty name")
        << QByteArray("<zemodoc><customize name='X'><simmsgprompt>UIM</simmsgprompt></customize>"
                      "<customize><simmsgprompt>USIM</simmsgprompt></customize></zemodoc>")
        << QString() << QStringLiteral("simmsgprompt=USIM") << 2;
    // The device reports 200 characters and the file names 128, and they are expected to match:
    // the name is compared as cut to 128.
    QTest::newRow("name longer than its field")
        << QByteArray("<zemodoc><customize name='") + QByteArray(128, 'N')
               + QByteArray("'><simmsgprompt>UIM</simmsgprompt></customize></zemodoc>")
        << QString(200, QLatin1Char('N')) << QStringLiteral("simmsgprompt=UIM") << 1;
}
// clang-format on

void tst_ConfigParse::customisationGate()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, deviceName);
    QFETCH(QString, expected);
    QFETCH(int, nameQueries);

    // isNull() and not isEmpty(): a null name means the function is left unset in the simulator so
    // that the query fails, while an empty name would be a successful answer.
    if (!deviceName.isNull())
        ZemoSim::setFunction(QStringLiteral("DevSrv_GetCustomizeName"), {{"name", deviceName}});
    QCOMPARE(load(xml), 0);
    QCOMPARE(describeMap(m_config->GetDeviceCustomizationInformation()), expected);
    QCOMPARE(ZemoSim::calls().count(QStringLiteral("DevSrv_GetCustomizeName")), nameQueries);
}

// The query's own lines around the device call, exactly.
// clang-format off
void tst_ConfigParse::customiseNameQueryTrace_data()
{
    QTest::addColumn<long>("result");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("name read") << 0L
                               << QStringList{QStringLiteral("Calling ZEMO_DevSrv_getCustomizeName: "),
                                              QStringLiteral("ZEMO_DevSrv_getCustomizeName returned 0"),
                                              QStringLiteral("ZEMO_DevSrv_getCustomizeName success: OPERATOR-B")};
    // The simulator still holds a name in this row, yet after result 7 no success line may follow:
    // the result decides, not the content of the name.
    QTest::newRow("query fails") << 7L
                                 << QStringList{QStringLiteral("Calling ZEMO_DevSrv_getCustomizeName: "),
                                                QStringLiteral("ZEMO_DevSrv_getCustomizeName returned 7")};
}
// clang-format on

void tst_ConfigParse::customiseNameQueryTrace()
{
    QFETCH(long, result);
    QFETCH(QStringList, expected);

    ZemoSim::setFunction(QStringLiteral("DevSrv_GetCustomizeName"), {{"name", "OPERATOR-B"}});
    ZemoSim::setResult(QStringLiteral("DevSrv_GetCustomizeName"), result);
    // The capture has to exist before load(), as the lines are written during the load.
    TraceCapture trace;
    // Expected to be 0 in both rows: a failing name query does not make the load fail.
    QCOMPARE(load("<zemodoc><customize name='OPERATOR-B'/></zemodoc>"), 0);

    // Anchored at both ends, with only the time left open. The group catches what follows the
    // "getCustomizeName: " prefix, so lines from other functions do not match and drop out.
    const QRegularExpression line(QStringLiteral(
        "^=======> \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: \\.\\./\\.\\./src/DiagnosisPlugin/DiagnosticsConfigParse\\.cpp: "
        "getCustomizeName: (.*)$"));
    QStringList rests;
    const QStringList lines = trace.lines();
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            rests << match.captured(1);
    }
    // Comparing whole lists checks order and number as well as text, so an extra or repeated line
    // fails too.
    QCOMPARE(rests, expected);
}

// The reader takes the encoding from a byte-order mark or the declaration, whatever the line ends.
// clang-format off
void tst_ConfigParse::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Holds characters outside ASCII: U+00E9 takes two bytes in UTF-8, and so does U+010D. Reading
    // with a wrong encoding would show up in the prompt's text.
    const QString doc = QString::fromUtf8("<zemodoc>\r\n<common><simmsgprompt>Kart\xc3\xa9 \xc4\x8d</simmsgprompt>"
                                          "</common>\r\n<tab name='T'/>\r\n</zemodoc>\r\n");
    const QString declared = QStringLiteral("<?xml version='1.0' encoding='%1'?>\r\n") + doc;
    QByteArray utf16le("\xff\xfe", 2);
    // Writes each UTF-16 code unit low byte first: '<' becomes 3C 00 and U+010D becomes 0D 01.
    // That 0D is half a character and not a carriage return, so line ends can be handled only
    // after decoding.
    for (const QChar c : doc)
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    QByteArray utf16be;
    // High byte first and without a byte-order mark, so the encoding has to be found from the
    // declaration, itself stored in UTF-16.
    for (const QChar c : declared.arg(QStringLiteral("UTF-16BE")))
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));

    QTest::newRow("UTF-8, no declaration") << doc.toUtf8();
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbf") + doc.toUtf8();
    QTest::newRow("UTF-16LE with byte-order mark") << utf16le;
    QTest::newRow("UTF-16BE by declaration") << utf16be;
}
// clang-format on

void tst_ConfigParse::encodings()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(load(bytes), 0);
    QCOMPARE(describe(), QString::fromUtf8("settings: \ncustom: simmsgprompt=Kart\xc3\xa9 \xc4\x8d\ntab T||shown:"));
}

// clang-format off
void tst_ConfigParse::errorsKeepWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");
    // Tells the two stages apart: "Read Error: n" when reading fails before the root element is
    // reached, "GroupInfo Read Error" once its content is being read.
    QTest::addColumn<QString>("traceLine");

    QTest::newRow("error before the root")
        << QByteArray("<?xml version='1.0'?>stray text<zemodoc><function><item name='A' value='1'/></function></zemodoc>")
        << QStringLiteral("settings: \ncustom: ") << QStringLiteral("Read Error: n");
    // Item B lacks its end tag, which shows only at the closing function tag. Both items are
    // stored when their start tags are read, so A and B survive.
    QTest::newRow("broken inside the root")
        << QByteArray("<zemodoc><function><item name='A' value='1'/><item name='B' value='2'></function></zemodoc>")
        << QStringLiteral("settings: A=1; B=2\ncustom: ") << QStringLiteral("GroupInfo Read Error");
    // Reading goes on past the root's end tag, so a stray element there turns the result into 3
    // although all settings were taken.
    QTest::newRow("broken after the root")
        << QByteArray("<zemodoc><function><item name='A' value='1'/></function></zemodoc><trailing>")
        << QStringLiteral("settings: A=1\ncustom: ") << QStringLiteral("GroupInfo Read Error");
    // A tab is added when it is finished: Done is kept, while Open, cut off by the end of the
    // document, is dropped together with its item.
    QTest::newRow("document ends inside a tab")
        << QByteArray("<zemodoc><tab name='Done'/><tab name='Open'><item name='a'/>")
        << QStringLiteral("settings: \ncustom: \ntab Done||shown:") << QStringLiteral("GroupInfo Read Error");
    // The text up to the child element, "SIM", is stored, then reading stops with an error. The
    // tab before it stays and the tab after it is not reached.
    QTest::newRow("element inside simmsgprompt")
        << QByteArray("<zemodoc><tab name='T'/><common><simmsgprompt>SIM<b/>USIM</simmsgprompt></common>"
                      "<tab name='Later'/></zemodoc>")
        << QStringLiteral("settings: \ncustom: simmsgprompt=SIM\ntab T||shown:") << QStringLiteral("GroupInfo Read Error");
    QTest::newRow("document ends after the root's start")
        << QByteArray("<zemodoc>") << QStringLiteral("settings: \ncustom: ") << QStringLiteral("GroupInfo Read Error");
    QTest::newRow("broken tag right after the root's start")
        << QByteArray("<zemodoc><") << QStringLiteral("settings: \ncustom: ") << QStringLiteral("GroupInfo Read Error");
    QTest::newRow("undeclared entity right after the root's start")
        << QByteArray("<zemodoc>&bad;<tab name='T'/></zemodoc>") << QStringLiteral("settings: \ncustom: ")
        << QStringLiteral("GroupInfo Read Error");
    QTest::newRow("empty file")
        << QByteArray() << QStringLiteral("settings: \ncustom: ") << QStringLiteral("Read Error: n");
}
// clang-format on

void tst_ConfigParse::errorsKeepWhatWasRead()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    QFETCH(QString, traceLine);

    TraceCapture trace;
    // The result is 3 even where usable data was read; callers find that data through the getters.
    QCOMPARE(load(xml), 3);
    QCOMPARE(describe(), expected);
    QCOMPARE(trace.matching(traceLine).size(), 1);
}

// Whatever sits at the configuration's place, the load ends with 3 or 0 and never hangs.
// clang-format off
void tst_ConfigParse::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("result");

    // 20000 open elements with no end tags. The load has to come back with an error rather than
    // exhaust the stack.
    QByteArray deep("<zemodoc>");
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    QTest::newRow("deeply nested, unterminated") << deep << 3;
    QTest::newRow("binary noise") << QByteArray(4096, '\x01') << 3;
    // Each level repeats the one below ten times: a is 10 characters, b 100, c 1000, and so on up
    // to f with 1,000,000. The load must end with 3 instead of delivering that text.
    QTest::newRow("entity expansion")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE z [<!ENTITY a 'aaaaaaaaaa'>"
                      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
                      "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'><!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
                      "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'>]>"
                      "<zemodoc><common><simmsgprompt>&f;</simmsgprompt></common></zemodoc>")
        << 3;
    QTest::newRow("external entity")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE z [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                      "<zemodoc><common><simmsgprompt>&x;</simmsgprompt></common></zemodoc>")
        << 0; // never resolved: the prompt stays empty
    // Five MiB of blanks between the tags is well-formed XML, so the 3 here comes from the size
    // alone.
    QTest::newRow("larger than any configuration")
        << QByteArray("<zemodoc>") + QByteArray(5 * 1024 * 1024, ' ') + QByteArray("</zemodoc>") << 3;
}
// clang-format on

void tst_ConfigParse::hostileFiles()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    TraceCapture quiet;
    QCOMPARE(load(xml), result);
    const QHash<QString, QString> *custom = m_config->GetDeviceCustomizationInformation();
    QVERIFY(custom);
    // Checked on all rows, though it matters for the external entity: "root:" would mean the
    // content of the named system file had reached the prompt. An absent key gives an empty text
    // and passes.
    QVERIFY(!custom->value(QStringLiteral("simmsgprompt")).contains(QLatin1String("root:")));
}

// What the host is told of a configuration that did not load: which file and where reading
// stopped, in the reader's own words.
// clang-format off
void tst_ConfigParse::statusSaysWhereReadingStopped_data()
{
    using Problem = DiagnosisContract::ConfigurationStatus::Problem;
    QTest::addColumn<QByteArray>("xml");
    // Kept as int so the enumeration needs no registration as a meta type to be a test column.
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("detail");

    QTest::newRow("read whole")
        << QByteArray("<zemodoc>\n  <tab name='Device'/>\n</zemodoc>\n") << int(Problem::None) << QString() << QString();
    QTest::newRow("not XML")
        << QByteArray("[General]\nSaveButton=true\n") << int(Problem::Malformed)
        << QStringLiteral("line 1, column 1") << QStringLiteral("Start tag expected.");
    // Nothing was consumed, so the column is 0 and not 1.
    QTest::newRow("empty")
        << QByteArray() << int(Problem::Malformed)
        << QStringLiteral("line 1, column 0") << QStringLiteral("Premature end of document.");
    // The column is the number of characters read on that line: four blanks plus the 14 of "<item
    // name='IC" make 18.
    QTest::newRow("cut short inside the second tab")
        << QByteArray("<zemodoc>\n  <tab name='Device'>\n    <item name='IMEI'/>\n  </tab>\n"
                      "  <tab name='SIM/USIM'>\n    <item name='IC")
        << int(Problem::Malformed) << QStringLiteral("line 6, column 18") << QStringLiteral("Premature end of document.");
    // The mismatch is noticed after the closing function tag has been read: 4 blanks, 37
    // characters of the item tag and 11 of the end tag give 52.
    QTest::newRow("broken on the third line")
        << QByteArray("<zemodoc>\n  <function>\n    <item name='SaveButton' value='true'></function>\n</zemodoc>\n")
        << int(Problem::Malformed) << QStringLiteral("line 3, column 52")
        << QStringLiteral("Opening and ending tag mismatch.");
}
// clang-format on

void tst_ConfigParse::statusSaysWhereReadingStopped()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, problem);
    QFETCH(QString, position);
    QFETCH(QString, detail);

    TraceCapture quiet;
    const int loaded = load(xml);
    const DiagnosisContract::ConfigurationStatus status = m_config->configurationStatus();
    QCOMPARE(int(status.problem), problem);
    // Ties the two reports together: the status says loaded exactly when LoadFile() returned 0.
    QCOMPARE(loaded, status.loaded() ? 0 : 3);
    // The path is absolute and filled in on success as well as on failure.
    QCOMPARE(status.path, QFileInfo(m_base->configPath()).absoluteFilePath());
    if (status.loaded()) {
        QCOMPARE(status.describe(), QString());
        return;
    }
    QCOMPARE(status.describe(), QStringLiteral("cannot read %1: %2: %3")
                                    .arg(QFileInfo(m_base->configPath()).absoluteFilePath(), position, detail));
}

// Covers two reasons for not opening: nothing at that path, and a directory there. Both return 3,
// and just the status tells them apart.
void tst_ConfigParse::missingFileIsNotOpened()
{
    QCOMPARE(m_config->LoadFile(QStringLiteral("NoSuchFile.xml")), 3);
    QCOMPARE(int(m_config->configurationStatus().problem),
             int(DiagnosisContract::ConfigurationStatus::Problem::Missing));
    QVERIFY(QDir().mkpath(m_base->path() + QStringLiteral("/plugins/DiagnosisPlugin/Directory.xml")));
    QCOMPARE(m_config->LoadFile(QStringLiteral("Directory.xml")), 3);
    QCOMPARE(int(m_config->configurationStatus().problem),
             int(DiagnosisContract::ConfigurationStatus::Problem::NotAFile));
    // Neither attempt stored anything, but the containers exist: the lines are empty rather than
    // "none".
    QCOMPARE(describe(), QStringLiteral("settings: \ncustom: "));
}

// Opening a pipe for reading waits for a writer: a pipe at the configuration's place must not
// stall the plug-in's start-up.
void tst_ConfigParse::namedPipeIsNotOpened()
{
    const QByteArray path = QFile::encodeName(m_base->configPath());
    QCOMPARE(::mkfifo(path.constData(), 0600), 0);

    // Should the reader block after all, a late writer lets it go, so that the test fails on
    // its time instead of hanging.
    std::atomic<bool> done{false};
    // Waits up to 300 times 10 ms, about 3 s, which is beyond the 2000 ms allowed below. A reader
    // that had to be released by this thread therefore fails the time check. It uses done and path
    // by reference, so it has to be joined before they go out of scope.
    std::thread unblock([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done)
            return;
        // O_NONBLOCK keeps this thread from hanging in turn: with no reader on the pipe, open()
        // fails at once instead of waiting. If a reader is blocked, opening lets it proceed and
        // closing gives it end of file.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QElapsedTimer timer;
    timer.start();
    TraceCapture quiet;
    const int result = m_config->LoadFile(QStringLiteral("DiagnosisConfig.xml"));
    // Taken before join(), so that the helper's last sleep is not counted.
    const qint64 elapsed = timer.elapsed();
    done = true;
    // Must come before the checks below. A failing QCOMPARE returns from the function, and
    // destroying a thread that is still joinable ends the whole process.
    unblock.join();

    QCOMPARE(result, 3);
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    QCOMPARE(describe(), QStringLiteral("settings: \ncustom: "));
}

// Settings are keyed by name, so the second load overwrites SaveButton with the same value. Tabs
// are a list without a check for duplicates, so Device appears twice. Reloading without doubled
// tabs needs a new object.
void tst_ConfigParse::loadTwiceAppendsTabs()
{
    const QByteArray xml("<zemodoc><function><item name='SaveButton' value='true'/></function>"
                         "<tab name='Device'><item name='IMEI'/></tab></zemodoc>");
    QCOMPARE(load(xml), 0);
    QCOMPARE(load(xml), 0);
    QCOMPARE(describe(), QStringLiteral("settings: SaveButton=true\ncustom: \n"
                                        "tab Device||shown: IMEI||shown\ntab Device||shown: IMEI||shown"));
}

void tst_ConfigParse::releaseData()
{
    QCOMPARE(load("<zemodoc><function><item name='A' value='1'/></function><tab name='T'/></zemodoc>"), 0);
    // Afterwards the getters return null, so callers must not use pointers obtained before this
    // call.
    m_config->ReleaseData();
    QVERIFY(!m_config->GetTabInformation());
    QVERIFY(!m_config->GetSettingInformation());
    QVERIFY(!m_config->GetDeviceCustomizationInformation());
    // Loading without containers reads the file and stores nothing.
    QCOMPARE(load("<zemodoc><function><item name='A' value='1'/></function><tab name='T'/>"
                  "<common><simmsgprompt>X</simmsgprompt></common></zemodoc>"),
             0);
    QCOMPARE(describe(), QStringLiteral("settings: none\ncustom: none\ntabs: none"));
    // A second release, now with no containers left, has to be harmless; cleanup() then destroys
    // the object in this state.
    m_config->ReleaseData();
}

// Follows the count step by step: 1 from init(), 2, then 1 and 0 without deletion, back to 1, 0
// again, and one more call deletes.
void tst_ConfigParse::referenceCount()
{
    QCOMPARE(load("<zemodoc><tab name='T'/></zemodoc>"), 0);
    // init() holds one reference; take a second one and give both back.
    QCOMPARE(DiagnosticsConfigParse::GetInstance(), m_config);
    DiagnosticsConfigParse::DestroyInstance();
    DiagnosticsConfigParse::DestroyInstance();
    QCOMPARE(DiagnosticsConfigParse::GetInstance(), m_config); // still alive, count 0 -> 1
    // The tab loaded at the start is still there, which shows that it is the same object and not a
    // new one at the same address.
    QCOMPARE(m_config->GetTabInformation()->size(), 1);
    DiagnosticsConfigParse::DestroyInstance();
    DiagnosticsConfigParse::DestroyInstance(); // deletes

    // Takes the reference that cleanup() expects to give back; until this line m_config points to
    // a deleted object.
    m_config = DiagnosticsConfigParse::GetInstance();
    // The pointer's value would prove nothing, as the allocator may hand out the same address
    // again. An empty tab list shows that the object is new.
    QCOMPARE(m_config->GetTabInformation()->size(), 0);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_ConfigParse)
#include "tst_configparse.moc"
