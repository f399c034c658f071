// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The AT source's command table walked in process: over replies of real modems (the
// follow-ups each reply calls for, the out-of-step checks), and over the simulator's
// interpreter for every shipped profile (responder -> framer -> parsers -> profile builder gives
// the profile back, but for what sdk/at/README.md lists).

#include <AtCommandTable.h>
#include <AtFramer.h>
#include <AtProfile.h>
#include <AtResponder.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace At;
using Sim::AtResponder;

using Replies = QMap<QByteArray, QByteArray>;
// QFETCH and addColumn pass values through QVariant, so this map type must be declared before a
// test table can have a column of it.
Q_DECLARE_METATYPE(Replies)

namespace {

using Modem = std::function<QByteArray(const QByteArray &command)>;

// What one walk leaves behind: the state gathered from the replies, the commands in the order they
// went out (follow-ups included), and inStep, which once false is not set back.
struct Walk
{
    ModemState state;
    QByteArrayList sent;
    bool inStep = true;
};

// Sends each command to the modem, frames its reply and hands it to the table's reader, as the
// session does over a port.
Walk walk(const Modem &modem, const QList<Command> &commands)
{
    Walk w;
    CommandQueue queue;
    queue.append(commands);
    AtResponseFramer framer;
    // The queue can grow while it is being emptied: a reply handed to done() may call for a
    // follow-up, so the loop runs until nothing is left rather than over the commands given.
    while (!queue.isEmpty()) {
        const Command command = queue.take();
        w.sent.append(command.text);
        // The framer is told which command is out before it sees any byte of the reply.
        framer.setPending(command.text);
        framer.feed(modem(command.text));
        // A reply without a complete response leaves nothing to hand to the table, so the walk
        // stops here and the commands still queued are not sent.
        if (!framer.hasResponse()) {
            w.inStep = false;
            break;
        }
        // A reply that does not fit its command marks the walk, but this loop does not break on
        // it; the state is returned with whatever was read.
        if (!queue.done(command, framer.takeResponse(), w.state))
            w.inStep = false;
    }
    return w;
}

QList<Command> wholeSequence()
{
    // All phases go through one queue and one ModemState, because the profile is built from what
    // they gather together.
    return commandsOf(Phase::Init) + reportModeCommands(2, 2) + commandsOf(Phase::Identity) + commandsOf(Phase::State);
}

QString sourceDir()
{
    // The build has to define the macro as a string literal, since QStringLiteral accepts nothing
    // else.
    return QStringLiteral(DIAG_TEST_SOURCE_DIR);
}

// "Key.field=value" per leaf of a profile's function entries and host section.
QStringList leaves(const QJsonObject &profile)
{
    QStringList lines;
    // A std::function and not auto, because the lambda calls itself for nested objects. Arrays are
    // not descended into: one differing element makes the whole array's line differ.
    const std::function<void(const QString &, const QJsonValue &)> add = [&](const QString &path, const QJsonValue &v) {
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            // An empty object has no leaf of its own. Without this line, an entry present but
            // empty would look the same as a missing one.
            if (o.isEmpty())
                lines.append(path + QStringLiteral("={}"));
            for (auto it = o.begin(); it != o.end(); ++it)
                add(path + QLatin1Char('.') + it.key(), it.value());
        } else {
            // QJsonDocument takes only an object or an array at its top, so the value is wrapped
            // in an array and the brackets are cut off again: -18.5 becomes "[-18.5]", then
            // "-18.5".
            lines.append(
                path + QLatin1Char('=')
                + QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
        }
    };
    for (auto it = profile.begin(); it != profile.end(); ++it) {
        // These two sections are left out of both sides of the comparison.
        if (it.key() != QLatin1String("events") && it.key() != QLatin1String("latencyMs"))
            add(it.key(), it.value());
    }
    lines.sort();
    return lines;
}

// A row of the README's table: the entries it names and what they come back as.
struct Listed
{
    QStringList entries; // "DevSrv_GetSN", "host.profileName", "result" (any function's)
    QString comesBack;   // "absent ...", "`2`", or words
};

QList<Listed> readmeList()
{
    QFile file(sourceDir() + QStringLiteral("/sdk/at/README.md"));
    // An unreadable file and a missing table both give an empty list, which roundTrip() turns into
    // a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const int start = text.indexOf(QLatin1String("| Entry | Comes back as |"));
    if (start < 0)
        return {};
    QList<Listed> list;
    const QStringList lines = text.mid(start).split(QLatin1Char('\n'));
    // Starts at 2 to pass the heading and the separator row; the first line that does not begin
    // with a bar ends the table.
    for (int i = 2; i < lines.size() && lines.at(i).startsWith(QLatin1Char('|')); ++i) {
        // "| `a`, `b` | absent |" splits into four cells, the first and last empty, so the columns
        // are cells 1 and 2. A bar inside a cell would shift them.
        const QStringList cells = lines.at(i).split(QLatin1Char('|'));
        if (cells.size() < 4)
            continue;
        Listed row;
        // Splitting at the backticks puts the quoted names at the odd places: " `a`, `b` " gives "
        // ", "a", ", ", "b", " ", so 1 and 3 are taken.
        const QStringList names = cells.at(1).split(QLatin1Char('`'));
        for (int k = 1; k < names.size(); k += 2)
            row.entries.append(names.at(k));
        row.comesBack = cells.at(2).trimmed();
        list.append(row);
    }
    return list;
}

// The path of a leaf line ("Key.field=value" -> "Key.field").
QString pathOf(const QString &leaf)
{
    // Cuts at the first equals sign, so one inside the value does no harm.
    return leaf.left(leaf.indexOf(QLatin1Char('=')));
}

// The row that lists a path, and the entry of it that does (the path itself, the function it
// belongs to, or a field name of any function).
const Listed *listedFor(const QList<Listed> &list, const QString &path, QString *entryPath)
{
    // The first match wins, so the order of the README's rows counts when two could cover the same
    // path. The pointer returned points into the list and lasts only as long as it does.
    for (const Listed &row : list) {
        for (const QString &entry : row.entries) {
            // The added dot keeps an entry from matching a longer name: "host" covers
            // "host.profileName" but not "hostName.x".
            if (path == entry || path.startsWith(entry + QLatin1Char('.'))) {
                *entryPath = entry;
                return &row;
            }
            // A name without a dot may also be a field of any function. The full path is then
            // handed back, so that the caller looks up this function's field and not a top-level
            // key of that name.
            if (!entry.contains(QLatin1Char('.')) && path.endsWith(QLatin1Char('.') + entry)) {
                *entryPath = path;
                return &row;
            }
        }
    }
    return nullptr;
}

// The value at "Key.field" (or "Key") of a profile, as compact JSON; empty when absent.
QString valueAt(const QJsonObject &profile, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    QJsonValue v = profile.value(parts.first());
    // toObject() of a value that is no object gives an empty one, so a path leading through a
    // number or a string ends as undefined, the same as a missing key.
    for (int i = 1; i < parts.size() && !v.isUndefined(); ++i)
        v = v.toObject().value(parts.at(i));
    // Only absence gives an empty text: a JSON null comes out as "null" and an empty string as two
    // quotes, so callers can test isEmpty() for "not there".
    if (v.isUndefined())
        return QString();
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// One value of the state as text, "-" when unknown.
QString stateValue(const ModemState &s, const QString &name)
{
    const auto text = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); };
    if (name == QLatin1String("iccid"))
        return text(s.iccid);
    if (name == QLatin1String("imei"))
        return text(s.imei);
    if (name == QLatin1String("imsi"))
        return text(s.imsi);
    if (name == QLatin1String("manufacturer"))
        return text(s.manufacturer);
    if (name == QLatin1String("revision"))
        return text(s.revision);
    if (name == QLatin1String("dns"))
        return text(s.dns);
    // A record whose operator is empty gives "", which is not the same as "-" for no record at
    // all; the test rows rely on the difference.
    if (name == QLatin1String("copsLong"))
        return s.copsLong ? s.copsLong->oper : QStringLiteral("-");
    if (name == QLatin1String("devicePhonebook"))
        return s.devicePhonebook ? QStringLiteral("%1/%2").arg(s.devicePhonebook->used).arg(s.devicePhonebook->total)
                                 : QStringLiteral("-");
    // A field name not handled above gives a text no row expects, so a misspelt name fails instead
    // of passing as unknown.
    return QStringLiteral("?");
}

QStringList minus(const QStringList &a, const QStringList &b)
{
    QStringList out;
    for (const QString &line : a) {
        if (!b.contains(line))
            out.append(line);
    }
    return out;
}

} // namespace

class tst_AtSequence : public QObject
{
    Q_OBJECT

private slots:
    void followUpsAndChecks_data();
    void followUpsAndChecks();
    void roundTrip_data();
    void roundTrip();
};

// A final OK, after an information text if one is given. The text may hold several lines joined by
// CR LF, as the +CGPADDR row does.
QByteArray ok(const QByteArray &line = QByteArray())
{
    return line.isEmpty() ? QByteArray("\r\nOK\r\n") : "\r\n" + line + "\r\n\r\nOK\r\n";
}

// clang-format off
void tst_AtSequence::followUpsAndChecks_data()
{
    QTest::addColumn<bool>("identity");        // the identity phase, else the state phase
    QTest::addColumn<Replies>("replies");       // every other command: ERROR (so AT+CRSM's
                                                // failure asks AT+CCID, AT+COPS=3,n's AT+COPS?)
    QTest::addColumn<QByteArrayList>("followUps"); // commands sent that the phase's rows do not name
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");         // "-": unknown
    QTest::addColumn<bool>("inStep");

    const QByteArray crsm = "AT+CRSM=176,12258,0,0,10";
    const QByteArray iccid = "89010100123456789017";
    // The SIM file stores the digits with each pair swapped: 98 10 10 10 32 reads as 89 01 01 01
    // 23.
    QTest::newRow("EF_ICCID read: no +CCID") << true
        << Replies{{crsm, ok("+CRSM: 144,0,\"98101010325476981070\"")}}
        << QByteArrayList{} << "iccid" << "89010101234567890107" << true;
    QTest::newRow("EF_ICCID refused: +CCID asked") << true
        << Replies{{crsm, "\r\n+CME ERROR: 4\r\n"}, {"AT+CCID", ok("+CCID: " + iccid)}}
        << QByteArrayList{"AT+CCID"} << "iccid" << QString::fromLatin1(iccid) << true;
    // The command itself ends in OK here; it is the status words 106,130 inside the reply that say
    // the file was not found, so the final result alone must not decide whether AT+CCID is asked.
    QTest::newRow("EF_ICCID not found: vendor ^ICCID reply") << true
        << Replies{{crsm, ok("+CRSM: 106,130")}, {"AT+CCID", ok("^ICCID: " + iccid)}}
        << QByteArrayList{"AT+CCID"} << "iccid" << QString::fromLatin1(iccid) << true;
    QTest::newRow("EF_ICCID not found: vendor +ICCID reply, quoted") << true
        << Replies{{crsm, ok("+CRSM: 106,130")}, {"AT+CCID", ok("+ICCID: \"" + iccid + "\"")}}
        << QByteArrayList{"AT+CCID"} << "iccid" << QString::fromLatin1(iccid) << true;
    QTest::newRow("neither gives one") << true
        << Replies{{crsm, ok("+CRSM: 106,130")}, {"AT+CCID", "\r\n+CME ERROR: 10\r\n"}}
        << QByteArrayList{"AT+CCID"} << "iccid" << "-" << true;
    // AT+CCID appears because AT+CRSM has no reply in this row and gets ERROR. AT+CPBS? is asked
    // only after the storage was selected, so rows without that OK do not list it.
    QTest::newRow("device phone book selected: read") << true
        << Replies{{"AT+CPBS=\"ME\"", ok()}, {"AT+CPBS?", ok("+CPBS: \"ME\",3,500")}}
        << QByteArrayList{"AT+CCID", "AT+CPBS?"} << "devicePhonebook" << "3/500" << true;
    // The count belongs to the SIM's storage, so it is not taken as the device's, yet the reply
    // still fits its command.
    QTest::newRow("phone book reply of another storage") << true
        << Replies{{"AT+CPBS=\"ME\"", ok()}, {"AT+CPBS?", ok("+CPBS: \"SM\",3,500")}}
        << QByteArrayList{"AT+CCID", "AT+CPBS?"} << "devicePhonebook" << "-" << true;
    QTest::newRow("IMEI") << true << Replies{{"AT+CGSN", ok("352748104829138")}}
        << QByteArrayList{"AT+CCID"} << "imei" << "352748104829138" << true;
    // An unsolicited line ahead of the digits must neither be taken for the IMEI nor put the walk
    // out of step.
    QTest::newRow("RING inside the IMEI reply") << true << Replies{{"AT+CGSN", "\r\nRING\r\n" + ok("352748104829138")}}
        << QByteArrayList{"AT+CCID"} << "imei" << "352748104829138" << true;
    // The follow-ups given in the out-of-step rows are not compared.
    QTest::newRow("IMEI reply is the firmware text: out of step") << true
        << Replies{{"AT+CGSN", ok("WM2201_V1.0.7B12")}} << QByteArrayList{} << "imei" << "-" << false;
    QTest::newRow("IMSI reply is garbage: out of step") << true
        << Replies{{"AT+CIMI", ok("'@np")}} << QByteArrayList{} << "imsi" << "-" << false;
    QTest::newRow("manufacturer not ASCII: out of step") << true
        << Replies{{"AT+CGMI", ok("Telef\xc3\xb3nica")}} << QByteArrayList{} << "manufacturer" << "-" << false;
    QTest::newRow("revision with an unclosed quote: out of step") << true
        << Replies{{"AT+CGMR", ok("+CGMR: \"WM2201")}} << QByteArrayList{} << "revision" << "-" << false;
    // A refusal is a proper answer to the command: the value stays unknown, but nothing is out of
    // step.
    QTest::newRow("IMEI refused: unknown, in step") << true
        << Replies{{"AT+CGSN", "\r\n+CME ERROR: 4\r\n"}} << QByteArrayList{"AT+CCID"} << "imei" << "-" << true;
    QTest::newRow("ICCID of +CCID is no ICCID: out of step") << true
        << Replies{{crsm, ok("+CRSM: 106,130")}, {"AT+CCID", ok("+CCID: 1")}}
        << QByteArrayList{"AT+CCID"} << "iccid" << "-" << false;

    QTest::newRow("active context: its DNS") << false
        << Replies{{"AT+CGPADDR", ok("+CGPADDR: 1,\"0.0.0.0\"\r\n+CGPADDR: 3,\"10.1.2.3\"")},
                   {"AT+CGCONTRDP=3", ok("+CGCONTRDP: 3,5,\"internet\",\"\",\"\",\"10.64.0.10\"")}}
        << QByteArrayList{"AT+COPS?", "AT+COPS?", "AT+CGCONTRDP=3"} << "dns" << "10.64.0.10" << true;
    QTest::newRow("no active context: no DNS asked") << false
        << Replies{{"AT+CGPADDR", ok("+CGPADDR: 1,\"0.0.0.0\"")}}
        << QByteArrayList{"AT+COPS?", "AT+COPS?"} << "dns" << "-" << true;
    QTest::newRow("operator format set: its name") << false
        << Replies{{"AT+COPS=3,0", ok()}, {"AT+COPS?", ok("+COPS: 0,0,\"Meridian Mobile\",7")}}
        << QByteArrayList{"AT+COPS?", "AT+COPS?"} << "copsLong" << "Meridian Mobile" << true;
    // With the format refused, the name in the reply cannot be relied on to be the long one: the
    // record is there but its operator is empty, hence "" and not "-".
    QTest::newRow("operator format refused: no name") << false
        << Replies{{"AT+COPS?", ok("+COPS: 0,0,\"Meridian Mobile\",7")}}
        << QByteArrayList{"AT+COPS?", "AT+COPS?"} << "copsLong" << "" << true;
}
// clang-format on

void tst_AtSequence::followUpsAndChecks()
{
    QFETCH(bool, identity);
    QFETCH(Replies, replies);
    QFETCH(QByteArrayList, followUps);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, inStep);
    const QList<Command> rows = commandsOf(identity ? Phase::Identity : Phase::State);
    const Walk w = walk([&](const QByteArray &command) { return replies.value(command, "\r\nERROR\r\n"); }, rows);
    QByteArrayList extra = w.sent;
    // Takes off one sent command per row, so a follow-up with the same text as a row, or one sent
    // twice, stays in the list. What remains keeps the order of sending.
    for (const Command &row : rows)
        extra.removeOne(row.text);
    QCOMPARE(w.inStep, inStep);
    // A walk that went wrong may have ended early, so its follow-ups are compared only when it
    // stayed in step.
    if (inStep)
        QCOMPARE(extra, followUps);
    QCOMPARE(stateValue(w.state, field), value);
}

void tst_AtSequence::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("changes"); // entries replaced in the file's profile
    const QStringList files = QDir(sourceDir() + QStringLiteral("/profiles")).entryList({QStringLiteral("*.json")});
    // A wrong directory gives an empty list, and the shipped profiles would drop out of the test
    // unnoticed.
    QVERIFY(files.size() >= 5);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << sourceDir() + QStringLiteral("/profiles/") + file << QJsonObject();
    // Half-dB steps of the NR fields come back exactly.
    const QJsonObject halfDb{
        {QStringLiteral("NetSrv_GetNrSignalQuality"),
         QJsonObject{{QStringLiteral("rsrp"), -87}, {QStringLiteral("rsrq"), -18.5}, {QStringLiteral("sinr"), 16.5}}}};
    QTest::newRow("5g-nsa.json, half-dB NR values") << sourceDir() + QStringLiteral("/profiles/5g-nsa.json") << halfDb;
    QTest::newRow("5g-sa.json, half-dB NR values") << sourceDir() + QStringLiteral("/profiles/5g-sa.json") << halfDb;
}

void tst_AtSequence::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, changes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject profile = QJsonDocument::fromJson(file.readAll()).object();
    // Also catches malformed JSON, which parses to an empty object.
    QVERIFY(!profile.isEmpty());
    // insert() replaces the whole entry, so fields of the file's entry that the change does not
    // name are gone.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        profile.insert(it.key(), it.value());
    AtResponder responder(profile);
    const Walk w = walk([&](const QByteArray &command) { return responder.respond(command); }, wholeSequence());
    QVERIFY(w.inStep);
    const QJsonObject back = buildProfile(w.state);

    const QList<Listed> list = readmeList();
    QVERIFY2(list.size() > 10, "sdk/at/README.md lists what the AT source cannot give");
    // Both directions are needed: a changed value shows up once from each side, a lost field only
    // in the first, and an added one only in the second.
    const QStringList differing = minus(leaves(profile), leaves(back)) + minus(leaves(back), leaves(profile));
    QStringList unlisted, wrong;
    for (const QString &leaf : differing) {
        const QString path = pathOf(leaf);
        QString entry;
        const Listed *row = listedFor(list, path, &entry);
        if (!row) {
            unlisted.append(leaf);
            continue;
        }
        // Read at the entry the row names, which may be a whole function, and not at the single
        // leaf that differed.
        const QString atValue = valueAt(back, entry);
        // Such a row excuses only a value that was added; if the profile had one of its own, the
        // difference counts as unlisted.
        if (row->comesBack.contains(QLatin1String("only where the profile has none"))
            && !valueAt(profile, entry).isEmpty()) {
            unlisted.append(leaf);
            continue;
        }
        if (row->comesBack.startsWith(QLatin1String("absent"))) {
            if (!atValue.isEmpty())
                wrong.append(entry + QStringLiteral(" is ") + atValue + QStringLiteral(", not absent"));
        } else if (row->comesBack.startsWith(QLatin1Char('`'))) {
            // A literal that is JSON is the exact value; other code (`[N, 1, N, 0, 0]`) is words.
            const QString literal = row->comesBack.section(QLatin1Char('`'), 1, 1);
            QJsonParseError error;
            const QJsonDocument parsed = QJsonDocument::fromJson("[" + literal.toUtf8() + "]", &error);
            if (error.error == QJsonParseError::NoError
                && atValue != QString::fromUtf8(parsed.toJson(QJsonDocument::Compact)).mid(1).chopped(1))
                wrong.append(entry + QStringLiteral(" is ") + atValue + QStringLiteral(", not ") + literal);
        }
    }
    QVERIFY2(unlisted.isEmpty(),
             qPrintable(QStringLiteral("differences the README does not list: ") + unlisted.join(QLatin1String("; "))));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_AtSequence)
#include "tst_atsequence.moc"
