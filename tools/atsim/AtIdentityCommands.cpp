// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCommand.h"

#include <QJsonArray>

namespace Sim {

namespace {

// The IMEI comes in two forms: bare for the plain command and for =0, prefixed and quoted for =1.
// An argument that is not a number becomes -1 in arg() and ends in the last branch.
void cgsn(AtCall &c)
{
    const char *key = Key::DevSrv_GetImeiInfo;
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (0,1)");
    } else if (c.kind == AtCall::Read) {
        c.reply.error();
    } else if (c.kind == AtCall::Set && c.arg(0) == 1) {
        if (c.require(key))
            c.reply.line(c.name + ": " + quoted(c.text(key, Field::imei)));
    } else if (c.kind == AtCall::Action || c.arg(0) == 0) {
        if (c.require(key))
            c.reply.line(c.text(key, Field::imei));
    } else {
        c.reply.cme(At::CmeNotSupported);
    }
}

// A profile without a product type reads as 0 here and gets the GSM list, so callers check that
// the function answers before they use the result.
QByteArray capabilities(const AtCall &c)
{
    // 1 is the CDMA product type.
    if (c.integer(Key::DevSrv_GetProductType, Field::type) == 1)
        return "+GCAP: +CIS707-A,+MS,+ES,+DS";
    return "+GCAP: +CGSM,+DS,+ES";
}

void gcap(AtCall &c)
{
    if (c.kind == AtCall::Test)
        return;
    if (c.kind != AtCall::Action)
        c.reply.error();
    else if (c.require(Key::DevSrv_GetProductType))
        c.reply.line(capabilities(c));
}

void cimi(AtCall &c)
{
    textQuery(Key::DevSrv_GetImsiInfo, Field::imsi, At::CmeSimNotInserted)(c);
}

// Files of the SIM that +CRSM reads (file identifiers in decimal).
constexpr int EfIccid = 12258; // 2FE2
constexpr int EfAd = 28589;    // 6FAD, administrative data (MNC length)
constexpr int EfSpn = 28486;   // 6F46, service provider name
// 176 is 0xB0, the READ BINARY instruction.
constexpr int ReadBinary = 176;

void crsm(AtCall &c)
{
    if (c.kind == AtCall::Test)
        return;
    if (c.kind != AtCall::Set) {
        c.reply.error();
        return;
    }
    // A missing or non-numeric argument becomes -1, so this one test catches incomplete commands
    // as well as negative numbers.
    const int command = c.arg(0);
    const int file = c.arg(1);
    if (command < 0 || file < 0) {
        c.reply.cme(At::CmeIncorrectParameters);
        return;
    }
    // The IMSI serves as the sign that a SIM is present, whichever file is asked for.
    if (!c.require(Key::DevSrv_GetImsiInfo, At::CmeSimNotInserted))
        return;
    // Status words are written as two decimal bytes: 106,130 is 6A82, file not found; 109,0 below
    // is 6D00, instruction not supported; 144,0 is 9000, success.
    const QByteArray fileNotFound = c.name + ": 106,130";
    if (command != ReadBinary) {
        c.reply.line(c.name + ": 109,0");
    } else if (file == EfIccid) {
        if (c.answers(Key::NetSrv_GetEFFile))
            c.reply.line(c.name + ": 144,0,"
                         + quoted(At::swappedBcdFromIccid(c.text(Key::NetSrv_GetEFFile, Field::iccid))));
        else
            c.reply.line(fileNotFound);
    } else if (file == EfAd) {
        // Byte 4: the MNC length of the IMSI.
        c.reply.line(c.name + ": 144,0,\"00000002\"");
    } else if (file == EfSpn) {
        const QByteArray name = c.answers(Key::NetSrv_GetCurPlmn) ? c.text(Key::NetSrv_GetCurPlmn, Field::shortName)
                                                                  : QByteArray();
        if (name.isEmpty()) {
            c.reply.line(fileNotFound);
            return;
        }
        // The file is 17 bytes: a display condition byte, then up to 16 bytes of name padded with
        // FF. Cutting the name to 16 keeps the padding count from going negative. "Test" gives 1 +
        // 4 bytes and 12 of padding, so 34 hex digits.
        QByteArray spn = QByteArray::fromHex("01") + name.left(16);
        spn += QByteArray(17 - spn.size(), '\xff');
        c.reply.line(c.name + ": 144,0," + quoted(spn.toHex().toUpper()));
    } else {
        c.reply.line(fileNotFound);
    }
}

void ccid(AtCall &c)
{
    if (c.kind == AtCall::Test)
        return;
    // Both +CCID and +CCID? are answered, with the same line.
    if (c.kind != AtCall::Action && c.kind != AtCall::Read)
        c.reply.error();
    else if (c.require(Key::NetSrv_GetEFFile, At::CmeSimNotInserted))
        c.reply.line(c.name + ": " + c.text(Key::NetSrv_GetEFFile, Field::iccid));
}

void cnum(AtCall &c)
{
    if (c.kind == AtCall::Test)
        return;
    if (c.kind != AtCall::Action) {
        c.reply.error();
        return;
    }
    if (!c.require(Key::DevSrv_GetImsiInfo, At::CmeSimNotInserted))
        return;
    // The third value of the memory ability is the number of entries; 0: none stored.
    const QJsonArray values = c.entry(Key::DevSrv_GetUserNumMemAbility).value(QLatin1String(Field::values)).toArray();
    // The size check comes before at(2), which must not be used beyond the end of the array. A
    // list too short to hold the count does not stop the answer.
    if (c.answers(Key::DevSrv_GetUserNumMemAbility) && values.size() > 2 && values.at(2).toInt() == 0)
        return;
    // Having no own number is not an error: the command ends without a line, which is why
    // answers() is used here and not require().
    if (!c.answers(Key::DevSrv_ReadUserNumItem))
        return;
    const QByteArray own = c.text(Key::DevSrv_ReadUserNumItem, Field::number);
    c.reply.line(c.name + ": \"\"," + quoted(own) + ',' + numberType(own));
}

// PIN states of the device library: 0 not initialised (the SIM is busy) and 4 blocked (the
// SIM no longer works) are errors; the others are +CPIN codes.
void cpin(AtCall &c)
{
    const char *key = Key::DevSrv_GetPinStatus;
    if (c.kind == AtCall::Test)
        return;
    if (c.kind != AtCall::Read) {
        c.reply.cme(At::CmeNotAllowed);
        return;
    }
    if (!c.require(key, At::CmeSimNotInserted))
        return;
    const int state = c.integer(key, Field::state);
    // A non-zero result is the error code to send, so cpinCodeForState sees just the states that
    // pinStateError lets through.
    if (const int error = At::pinStateError(state))
        c.reply.cme(error);
    else
        c.reply.line(c.name + ": " + At::cpinCodeForState(state));
}

// VERIFY / UNBLOCK PIN without data: the SIM answers 63Cx with x retries left.
void csim(AtCall &c)
{
    if (c.kind == AtCall::Test)
        return;
    if (c.kind != AtCall::Set || c.args.size() != 2) {
        c.reply.cme(At::CmeIncorrectParameters);
        return;
    }
    if (!c.require(Key::DevSrv_GetPinStatus, At::CmeSimNotInserted))
        return;
    const int state = c.integer(Key::DevSrv_GetPinStatus, Field::state);
    // Upper case lets the comparisons below match hex digits in either case, as in 002c000100.
    const QByteArray apdu = c.args.at(1).toUpper();
    // -1 marks a command that none of the branches knows. State 3 leaves no PIN attempts but 10
    // unblocking attempts, while state 4 leaves none of either.
    int retries = -1;
    if (apdu == "0020000100")
        retries = (state == 3 || state == 4) ? 0 : 3;
    else if (apdu == "002C000100")
        retries = state == 4 ? 0 : 10;
    else if (apdu == "0020008100")
        retries = state == 6 ? 0 : 3;
    else if (apdu == "002C008100")
        retries = 10;
    // The count is one hex digit, so the status stays four characters long, the length sent before
    // it: 3 gives 63C3 and 10 gives 63CA. Unknown commands get 6D00.
    const QByteArray status = retries < 0 ? QByteArray("6D00") : "63C" + QByteArray::number(retries, 16).toUpper();
    c.reply.line(c.name + ": 4," + quoted(status));
}

void clck(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (\"SC\")");
        return;
    }
    // Mode 2 is the query. Since arg(1) is 2 only when a second argument exists, args.at(0) below
    // is within range.
    if (c.kind != AtCall::Set || c.arg(1) != 2) {
        // Locking and unlocking need the PIN the simulator does not keep.
        c.reply.cme(At::CmeNotAllowed);
        return;
    }
    if (c.args.at(0).toUpper() != "SC") {
        c.reply.cme(At::CmeNotSupported);
        return;
    }
    if (!c.require(Key::DevSrv_GetPinStatus, At::CmeSimNotInserted))
        return;
    const int state = c.integer(Key::DevSrv_GetPinStatus, Field::state);
    // States 2, 3 and 4 report the lock as on; any other state reports 0.
    c.reply.line(c.name + ": " + number(state == 2 || state == 3 || state == 4 ? 1 : 0));
}

}

// A function that does not answer just leaves its line out, so the list can be empty and no error
// is raised. The capabilities line brings its own +GCAP prefix.
QList<QByteArray> identification(const AtCall &c)
{
    QList<QByteArray> lines;
    if (c.answers(Key::DevSrv_GetCustomizeName))
        lines.append("Manufacturer: " + c.text(Key::DevSrv_GetCustomizeName, Field::name));
    if (c.answers(Key::DevSrv_GetDeviceName))
        lines.append("Model: " + c.text(Key::DevSrv_GetDeviceName, Field::name));
    if (c.answers(Key::DevSrv_GetFirmwareVersion))
        lines.append("Revision: " + c.text(Key::DevSrv_GetFirmwareVersion, Field::firmware));
    if (c.answers(Key::DevSrv_GetImeiInfo))
        lines.append("IMEI: " + c.text(Key::DevSrv_GetImeiInfo, Field::imei));
    if (c.answers(Key::DevSrv_GetProductType))
        lines.append(capabilities(c));
    return lines;
}

void addIdentityCommands(AtCommandTable &t)
{
    // The long and short names share a handler. Handlers that print a prefix take it from the
    // call's name, so +GSN=1 answers with +GSN and +CGSN=1 with +CGSN.
    const AtHandler manufacturer = textQuery(Key::DevSrv_GetCustomizeName, Field::name);
    const AtHandler model = textQuery(Key::DevSrv_GetDeviceName, Field::name);
    const AtHandler revision = textQuery(Key::DevSrv_GetFirmwareVersion, Field::firmware);
    t.insert("+CGMI", manufacturer);
    t.insert("+GMI", manufacturer);
    t.insert("+CGMM", model);
    t.insert("+GMM", model);
    t.insert("+CGMR", revision);
    t.insert("+GMR", revision);
    t.insert("+CGSN", cgsn);
    t.insert("+GSN", cgsn);
    t.insert("+GCAP", gcap);
    t.insert("+CIMI", cimi);
    t.insert("+CRSM", crsm);
    t.insert("+CCID", ccid);
    t.insert("+CNUM", cnum);
    t.insert("+CPIN", cpin);
    t.insert("+CSIM", csim);
    t.insert("+CLCK", clck);
}

} // namespace Sim
