// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The response framer on byte streams real and hostile modems send: split anywhere, echo,
// unsolicited result codes inside replies, noise, overlong lines, bytes that are no UTF-8.

#include <AtFramer.h>

#include <QtTest>

using namespace At;

// Feeds byte chunks to an AtResponseFramer and compares what comes out: the result kind, the error
// number, the body and the lines set aside as unsolicited. The rows of framer_data() go through
// framer(), which keeps the order setPending(), feed(), takeResponse(), takeUnsolicited(). Two
// further tests cover what a row cannot express: bytes with no command pending, and two commands
// on one framer. The last pair checks the free function replyPrefix(). Every framer is local to
// its test, so no state passes from one row or test to the next.
class tst_AtFramer : public QObject
{
    Q_OBJECT

private slots:
    void framer_data();
    void framer();
    void framerWithoutCommand();
    void framerBackToBack();
    void replyPrefix_data();
    void replyPrefix();
};

// clang-format off
void tst_AtFramer::framer_data()
{
    // Each element of chunks is one feed() call. A code of -1 stands for a reply without a number,
    // body holds its lines joined by a single line feed with no line end after the last, and
    // unsolicited keeps the order of arrival.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArrayList>("unsolicited");

    // The enumerators are cast because the result column is an int, so the enum needs no metatype
    // of its own.
    const int ok = int(AtResponse::Result::Ok), error = int(AtResponse::Result::Error);
    const int cme = int(AtResponse::Result::CmeError), cms = int(AtResponse::Result::CmsError);
    const int other = int(AtResponse::Result::Other);

    QTest::newRow("reply in one read") << QByteArray("AT+CSQ")
        << QByteArrayList{"\r\n+CSQ: 18,99\r\n\r\nOK\r\n"} << ok << -1 << QByteArray("+CSQ: 18,99")
        << QByteArrayList();
    // The cuts fall inside the prefix, between CR and LF, and inside OK. After the chunk "K" the
    // line reads OK but has no line end yet, and framer() requires that this is still no reply.
    QTest::newRow("reply split across reads") << QByteArray("AT+CSQ")
        << QByteArrayList{"\r\n+CS", "Q: 18,", "99\r", "\n\r\nO", "K", "\r\n"} << ok << -1
        << QByteArray("+CSQ: 18,99") << QByteArrayList();
    QTest::newRow("bare line feeds") << QByteArray("AT+CSQ") << QByteArrayList{"+CSQ: 18,99\nOK\n"}
        << ok << -1 << QByteArray("+CSQ: 18,99") << QByteArrayList();
    QTest::newRow("echo left on") << QByteArray("AT+CSQ")
        << QByteArrayList{"AT+CSQ\r\r\n+CSQ: 18,99\r\n\r\nOK\r\n"} << ok << -1
        << QByteArray("+CSQ: 18,99") << QByteArrayList();
    QTest::newRow("echo in other letter case") << QByteArray("AT+CSQ")
        << QByteArrayList{"at+csq\r\r\n+CSQ: 18,99\r\nOK\r\n"} << ok << -1
        << QByteArray("+CSQ: 18,99") << QByteArrayList();
    QTest::newRow("CME error with number") << QByteArray("AT+CIMI")
        << QByteArrayList{"\r\n+CME ERROR: 10\r\n"} << cme << 10 << QByteArray() << QByteArrayList();
    // Words instead of a number give the same -1 as a reply without a code, and the words do not
    // reach the body.
    QTest::newRow("CME error in words") << QByteArray("AT+CIMI")
        << QByteArrayList{"\r\n+CME ERROR: SIM not inserted\r\n"} << cme << -1 << QByteArray()
        << QByteArrayList();
    QTest::newRow("CMS error") << QByteArray("AT+CPMS?") << QByteArrayList{"\r\n+CMS ERROR: 302\r\n"}
        << cms << 302 << QByteArray() << QByteArrayList();
    QTest::newRow("plain error") << QByteArray("AT+CESQ") << QByteArrayList{"\r\nERROR\r\n"} << error
        << -1 << QByteArray() << QByteArrayList();
    QTest::newRow("no carrier") << QByteArray("ATD*99#") << QByteArrayList{"\r\nNO CARRIER\r\n"}
        << other << -1 << QByteArray() << QByteArrayList();
    // BUSY ends ATA with Other, while the RING before it is set aside. The same BUSY under AT+CGMR
    // further down is a mere report, so the pending command decides what counts as a final result.
    QTest::newRow("busy after answering") << QByteArray("ATA") << QByteArrayList{"\r\nRING\r\nBUSY\r\n"}
        << other << -1 << QByteArray() << QByteArrayList{"RING"};
    QTest::newRow("unsolicited before the reply") << QByteArray("AT+CSQ")
        << QByteArrayList{"\r\n+CREG: 1,\"1A2B\",\"01A3C5F7\"\r\n\r\n+CSQ: 18,99\r\n\r\nOK\r\n"} << ok << -1
        << QByteArray("+CSQ: 18,99") << QByteArrayList{"+CREG: 1,\"1A2B\",\"01A3C5F7\""};
    // The lines with a foreign prefix are taken out wherever they stand, and the body keeps just
    // the line that starts with +CPBS:.
    QTest::newRow("unsolicited inside the reply") << QByteArray("AT+CPBS?")
        << QByteArrayList{"+CPBS: \"SM\",12,250\r\n+CEREG: 1\r\n^RSSI: 18\r\nOK\r\n"} << ok << -1
        << QByteArray("+CPBS: \"SM\",12,250") << QByteArrayList{"+CEREG: 1", "^RSSI: 18"};
    // For a read command a report and the answer share the prefix +CREG: and cannot be told apart
    // here. Both lines stay in the body, and whoever parses it has to choose between them.
    QTest::newRow("report of the command's own prefix stays in the reply") << QByteArray("AT+CREG?")
        << QByteArrayList{"+CREG: 1\r\n+CREG: 2,1,\"1A2B\",\"01A3C5F7\"\r\nOK\r\n"} << ok << -1
        << QByteArray("+CREG: 1\n+CREG: 2,1,\"1A2B\",\"01A3C5F7\"") << QByteArrayList();
    // A set command expects no lines of its own, so a line with its prefix is a report and the
    // body stays empty.
    QTest::newRow("report of the command's prefix during its set command") << QByteArray("AT+CREG=2")
        << QByteArrayList{"+CREG: 1,\"1A2B\",\"01A3C5F7\"\r\nOK\r\n"} << ok << -1 << QByteArray()
        << QByteArrayList{"+CREG: 1,\"1A2B\",\"01A3C5F7\""};
    // The test form contains '=' as well, but it does ask for lines. It must not fall under the
    // rule of the set command above.
    QTest::newRow("lines of the command's test form kept") << QByteArray("AT+CREG=?")
        << QByteArrayList{"+CREG: (0-3)\r\nOK\r\n"} << ok << -1 << QByteArray("+CREG: (0-3)") << QByteArrayList();
    QTest::newRow("text reply without prefix") << QByteArray("AT+CGMI")
        << QByteArrayList{"\r\nGENERIC\r\n\r\nOK\r\n"} << ok << -1 << QByteArray("GENERIC")
        << QByteArrayList();
    // Both spellings of ICCID pass as answers although neither is the command's own name with a
    // colon. The +CSQ line shows that other prefixes are still set aside.
    QTest::newRow("CCID answered with the vendors' prefixes") << QByteArray("AT+CCID")
        << QByteArrayList{"\r\n^ICCID: 89010100123456789017\r\n+ICCID: 1\r\n+CSQ: 1\r\nOK\r\n"} << ok << -1
        << QByteArray("^ICCID: 89010100123456789017\n+ICCID: 1") << QByteArrayList{"+CSQ: 1"};
    // The length 21 is given because a plain literal would end at its first NUL. In "\08" the
    // escape stops before the 8, which is no octal digit, so a NUL stands between 1 and 8; once it
    // is dropped the value reads 18 again.
    QTest::newRow("NUL bytes dropped") << QByteArray("AT+CSQ")
        << QByteArrayList{QByteArray("\0\0+CSQ: 1\08,99\r\nOK\r\n\0", 21)} << ok << -1
        << QByteArray("+CSQ: 18,99") << QByteArrayList();
    // A dropped line vanishes altogether: it appears neither in the body nor among the unsolicited
    // lines.
    QTest::newRow("lines with control bytes dropped") << QByteArray("AT+CGMM")
        << QByteArrayList{"\x01\x02~~junk\r\n\x1b[0m\r\nZM-2000\r\nOK\r\n"} << ok << -1
        << QByteArray("ZM-2000") << QByteArrayList();
    QTest::newRow("lines that are no UTF-8 dropped") << QByteArray("AT+CGMM")
        << QByteArrayList{"\xff\xfe\r\nab\xc3(\r\nZM-2000\r\nOK\r\n"} << ok << -1
        << QByteArray("ZM-2000") << QByteArrayList();
    // Two-byte and three-byte characters pass unchanged, and so does the tab, although it is a
    // control byte.
    QTest::newRow("UTF-8 text kept") << QByteArray("AT+CGMI")
        << QByteArrayList{"Telef\xc3\xb3nica \xe2\x82\xac\tX\r\nOK\r\n"} << ok << -1
        << QByteArray("Telef\xc3\xb3nica \xe2\x82\xac\tX") << QByteArrayList();
    // The cap counts the bytes before the line end: exactly kMaxLineBytes of them still pass, and
    // the CR and LF come on top.
    QTest::newRow("line at the cap kept") << QByteArray("AT+CGMR")
        << QByteArrayList{QByteArray(AtResponseFramer::kMaxLineBytes, 'A') + "\r\nOK\r\n"} << ok << -1
        << QByteArray(AtResponseFramer::kMaxLineBytes, 'A') << QByteArrayList();
    // One byte more loses the whole line; nothing of it is kept as a shortened value. The next
    // line is read as usual.
    QTest::newRow("line over the cap dropped whole") << QByteArray("AT+CGSN")
        << QByteArrayList{QByteArray(AtResponseFramer::kMaxLineBytes + 1, 'A') + "\r\n352748104829138\r\nOK\r\n"}
        << ok << -1 << QByteArray("352748104829138") << QByteArrayList();
    // The line is 700 + 700 + 9000 = 10400 bytes long and its CR and LF arrive in different
    // chunks. The framer has to remember across feed() calls that it is skipping, or the tail of
    // the line would pass as a line of its own.
    QTest::newRow("overlong line in pieces dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{QByteArray(700, 'A'), QByteArray(700, 'A'), QByteArray(9000, 'A') + "\r", "\nREV1\r\nOK\r\n"}
        << ok << -1 << QByteArray("REV1") << QByteArrayList();
    QTest::newRow("RING inside an identity reply") << QByteArray("AT+CGSN")
        << QByteArrayList{"\r\nRING\r\n\r\n352748104829138\r\n\r\nRING\r\n\r\nOK\r\n"} << ok << -1
        << QByteArray("352748104829138") << QByteArrayList{"RING", "RING"};
    // NO CARRIER and BUSY do not end an identity query, unlike ATD and ATA above. If they did, the
    // reply would be finished early with Other.
    QTest::newRow("call reports inside a reply") << QByteArray("AT+CGMR")
        << QByteArrayList{"+CRING: VOICE\r\n+CLIP: \"+15550100\",145\r\nWM2201\r\nNO CARRIER\r\nBUSY\r\nOK\r\n"}
        << ok << -1 << QByteArray("WM2201") << QByteArrayList{"+CRING: VOICE", "+CLIP: \"+15550100\",145", "NO CARRIER", "BUSY"};
    QTest::newRow("message report inside a reply") << QByteArray("AT+CIMI")
        << QByteArrayList{"+CMTI: \"SM\",3\r\n001010123456789\r\nOK\r\n"} << ok << -1
        << QByteArray("001010123456789") << QByteArrayList{"+CMTI: \"SM\",3"};
    // The bytes ED A0 80 would decode to U+D800, the first surrogate, which UTF-8 does not allow;
    // the next row takes the last one, U+DFFF.
    QTest::newRow("surrogate dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{"HX1\xed\xa0\x80REV\r\nHX1REV\r\nOK\r\n"} << ok << -1 << QByteArray("HX1REV") << QByteArrayList();
    QTest::newRow("last surrogate dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{"HX1\xed\xbf\xbfREV\r\nHX1REV\r\nOK\r\n"} << ok << -1 << QByteArray("HX1REV") << QByteArrayList();
    // E0 80 AF is '/' stretched to three bytes. E0 9F BF is U+07FF, the largest value that fits in
    // two, so it tests the exact edge of the rule.
    QTest::newRow("overlong three-byte form dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{"HX1\xe0\x80\xafREV\r\nHX1\xe0\x9f\xbfREV\r\nHX1REV\r\nOK\r\n"} << ok << -1
        << QByteArray("HX1REV") << QByteArrayList();
    // F0 8F BF BF is U+FFFF, the largest value that three bytes can hold.
    QTest::newRow("overlong four-byte form dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{"HX1\xf0\x80\x80\xafREV\r\nHX1\xf0\x8f\xbf\xbfREV\r\nHX1REV\r\nOK\r\n"} << ok << -1
        << QByteArray("HX1REV") << QByteArrayList();
    // F4 90 80 80 would be U+110000, one past the last code point, and F5 cannot start a valid
    // sequence at all.
    QTest::newRow("above U+10FFFF dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{"HX1\xf4\x90\x80\x80REV\r\nHX1\xf5\x80\x80\x80REV\r\nHX1REV\r\nOK\r\n"} << ok << -1
        << QByteArray("HX1REV") << QByteArrayList();
    // E2 asks for two more bytes and gets one before the line end. The CR must still end the line,
    // or the good line behind it would be lost as well.
    QTest::newRow("sequence cut short dropped") << QByteArray("AT+CGMR")
        << QByteArrayList{"HX1\xe2\x82\r\nHX1REV\r\nOK\r\n"} << ok << -1 << QByteArray("HX1REV") << QByteArrayList();
    // These are the valid neighbours of the rows above: U+D7FF and U+E000 on both sides of the
    // surrogates, U+FFFD, U+10000 and U+10FFFF. U+FFFD sent as such is text and no sign of a
    // decoding error.
    QTest::newRow("edges of the planes kept") << QByteArray("AT+CGMI")
        << QByteArrayList{"\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\r\nOK\r\n"} << ok << -1
        << QByteArray("\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf") << QByteArrayList();
    // The hundred lines have to outnumber kMaxReplyLines, or this row would not reach the limit.
    QByteArray many;
    for (int i = 0; i < 100; ++i)
        many += "+CNUM: ,\"" + QByteArray::number(i) + "\",129\r\n";
    // The first lines are kept and the later ones dropped, and the OK after them still ends the
    // reply as a success.
    QByteArray firstLines;
    for (int i = 0; i < AtResponseFramer::kMaxReplyLines; ++i)
        firstLines += (i ? "\n" : "") + QByteArray("+CNUM: ,\"") + QByteArray::number(i) + "\",129";
    QTest::newRow("too many lines") << QByteArray("AT+CNUM") << QByteArrayList{many + "OK\r\n"} << ok
        << -1 << firstLines << QByteArrayList();
}
// clang-format on

void tst_AtFramer::framer()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, result);
    QFETCH(int, code);
    QFETCH(QByteArray, body);
    QFETCH(QByteArrayList, unsolicited);

    AtResponseFramer framer;
    framer.setPending(command);
    for (int i = 0; i < chunks.size(); ++i) {
        // Checked before every chunk, so a row must carry its final result in its last chunk.
        QVERIFY2(!framer.hasResponse(), "a reply before its final result");
        framer.feed(chunks.at(i));
    }
    QVERIFY(framer.hasResponse());
    QVERIFY(!framer.hasPending());
    const AtResponse response = framer.takeResponse();
    QCOMPARE(int(response.result), result);
    QCOMPARE(response.errorCode, code);
    QCOMPARE(response.body, body);
    QCOMPARE(framer.takeUnsolicited(), unsolicited);
    // Taking the reply also removes it, so it cannot be read a second time for the next command.
    QVERIFY(!framer.hasResponse());
}

// With nothing pending, lines are reports and a final OK belongs to no one.
void tst_AtFramer::framerWithoutCommand()
{
    AtResponseFramer framer;
    // The chunk stops inside a line on purpose: +CSQ: 1 has no line end and stays in the framer
    // when the next command is set.
    framer.feed("\r\n+CREG: 5\r\n\r\nOK\r\nRING\r\nNO CARRIER\r\n+CEREG: 1,\"3E07\",\"1B4D207\",7\r\n+CSQ: 1");
    QVERIFY2(!framer.hasResponse(), "a late OK is no reply");
    QCOMPARE(framer.takeUnsolicited(),
             (QByteArrayList{"+CREG: 5", "RING", "NO CARRIER", "+CEREG: 1,\"3E07\",\"1B4D207\",7"}));
    // Joined to that leftover, the 8,99 fed next would read +CSQ: 18,99, a plausible answer put
    // together from two conversations.
    framer.setPending("AT+CSQ");
    framer.feed("8,99\r\nOK\r\n"); // the partial line before the command belongs to nobody
    QVERIFY(framer.hasResponse());
    // Here the finished reply has not been taken, and reset() has to discard it.
    framer.reset();
    QVERIFY(!framer.hasResponse());
    QVERIFY(framer.takeUnsolicited().isEmpty());
}

// One framer serves two commands in a row without a reset() between them.
void tst_AtFramer::framerBackToBack()
{
    AtResponseFramer framer;
    framer.setPending("AT+CGMM");
    // The report comes in the same chunk but after OK. The command is over by then, so the line is
    // unsolicited and must not slip into the body.
    framer.feed("ZM-2000\r\nOK\r\n+CREG: 1\r\n");
    QCOMPARE(framer.takeResponse().body, QByteArray("ZM-2000"));
    QCOMPARE(framer.takeUnsolicited(), QByteArrayList{"+CREG: 1"});
    framer.setPending("AT+CGMR");
    // The command's own prefix stays in the body; removing it is left to whoever reads the reply.
    framer.feed("+CGMR: WM2201\r\nOK\r\n");
    QCOMPARE(framer.takeResponse().body, QByteArray("+CGMR: WM2201"));
}

// clang-format off
void tst_AtFramer::replyPrefix_data()
{
    // The prefix is the command's name in upper case with a colon. Whatever follows the name, a
    // '?' or '=' with its values, is cut off.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("read") << QByteArray("AT+CREG?") << QByteArray("+CREG:");
    QTest::newRow("action") << QByteArray("AT+CSQ") << QByteArray("+CSQ:");
    QTest::newRow("set with quotes") << QByteArray("AT+CPBS=\"SM\"") << QByteArray("+CPBS:");
    QTest::newRow("lower case") << QByteArray("at+cgmi") << QByteArray("+CGMI:");
    QTest::newRow("vendor") << QByteArray("AT^SYSINFO") << QByteArray("^SYSINFO:");
    // A command without '+' or '^' after AT has no prefix to look for, and the result is empty, as
    // it is for text that is no command.
    QTest::newRow("basic command") << QByteArray("ATE0") << QByteArray();
    QTest::newRow("not a command") << QByteArray("hello") << QByteArray();
}
// clang-format on

void tst_AtFramer::replyPrefix()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, prefix);
    QCOMPARE(At::replyPrefix(command), prefix);
}

// These tests need no event loop, so no application object is made.
QTEST_APPLESS_MAIN(tst_AtFramer)
#include "tst_atframer.moc"
