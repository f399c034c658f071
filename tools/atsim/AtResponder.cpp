#include "AtResponder.h"

#include <QJsonArray>
#include <QMap>

#include <cmath>
#include <functional>

namespace {

// +CME ERROR codes of 3GPP TS 27.007 the simulator gives.
enum CmeCode {
    CmeNotAllowed = 3,
    CmeNotSupported = 4,
    CmeSimNotInserted = 10,
    CmeSimFailure = 13,
    CmeSimBusy = 14,
    CmeIncorrectParameters = 50,
    CmeUnknown = 100,
};

const char *cmeText(int code)
{
    switch (code) {
    case CmeNotAllowed: return "operation not allowed";
    case CmeNotSupported: return "operation not supported";
    case CmeSimNotInserted: return "SIM not inserted";
    case CmeSimFailure: return "SIM failure";
    case CmeSimBusy: return "SIM busy";
    case CmeIncorrectParameters: return "incorrect parameters";
    default: return "unknown";
    }
}

// +CMS ERROR codes of 3GPP TS 27.005.
constexpr int CmsNotAllowed = 302;
constexpr int CmsNotSupported = 303;

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Splits "176,12258,0,0,10" or "\"SM\",\"ME\"" at the commas outside quotes and drops the
// quotes around each field.
QList<QByteArray> splitArguments(const QByteArray &text)
{
    QList<QByteArray> fields;
    QByteArray field;
    bool inQuotes = false;
    bool wasQuoted = false;
    for (const char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            wasQuoted = true;
        } else if (c == ',' && !inQuotes) {
            fields.append(wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else {
            field.append(c);
        }
    }
    fields.append(wasQuoted ? field : field.trimmed());
    return fields;
}

bool toInt(const QByteArray &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

// Access technology values (3GPP TS 27.007 <AcT>) of an E-UTRAN cell, which +CEREG reports.
bool isEutran(int act)
{
    return act == 7 || act == 9 || act == 10 || act == 13;
}

bool isRegistered(int status)
{
    return status == 1 || status == 5;
}

int clamp(int value, int low, int high)
{
    return std::max(low, std::min(high, value));
}

// ICCID digits as EF ICCID stores them: BCD, low nibble first, padded with F.
QByteArray swappedBcd(QByteArray digits)
{
    if (digits.size() % 2)
        digits.append('F');
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const char low = digits.at(i);
        digits[i] = digits.at(i + 1);
        digits[i + 1] = low;
    }
    return digits;
}

}

struct AtResponder::Reply
{
    enum Result { Ok, Error, CmeError, CmsError };
    QList<QByteArray> lines;
    Result result = Ok;
    int code = 0;

    bool failed() const { return result != Ok; }
    void error() { result = Error; }
    void cme(int n)
    {
        result = CmeError;
        code = n;
    }
    void cms(int n)
    {
        result = CmsError;
        code = n;
    }
    void line(const QByteArray &text) { lines.append(text); }
};

namespace {

// One extended command being answered.
struct Call
{
    enum Kind { Action, Read, Test, Set };
    const QJsonObject &profile;
    AtSettings &settings;
    AtResponder::Reply &reply;
    QByteArray name; // "+CREG"
    Kind kind = Action;
    QList<QByteArray> args; // Set only

    QJsonObject entry(const char *key) const { return profile.value(QLatin1String(key)).toObject(); }
    bool present(const char *key) const { return profile.contains(QLatin1String(key)); }
    // Whether the function of that key answers (present with result 0).
    bool answers(const char *key) const
    {
        return present(key) && entry(key).value(QLatin1String("result")).toInt(0) == 0;
    }
    QByteArray text(const char *key, const char *field) const
    {
        return entry(key).value(QLatin1String(field)).toString().toUtf8();
    }
    bool has(const char *key, const char *field) const
    {
        return entry(key).contains(QLatin1String(field));
    }
    int integer(const char *key, const char *field, int fallback = 0) const
    {
        return entry(key).value(QLatin1String(field)).toInt(fallback);
    }
    // The function's failure as the modem reports it: an absent function as absentCode, one
    // whose result is not 0 as "unknown".
    bool require(const char *key, int absentCode = CmeNotSupported) const
    {
        if (answers(key))
            return true;
        reply.cme(present(key) ? int(CmeUnknown) : absentCode);
        return false;
    }
    int arg(int index, int fallback = -1) const
    {
        int value = fallback;
        if (index < args.size() && !toInt(args.at(index), &value))
            return fallback;
        return value;
    }
};

using Handler = std::function<void(Call &)>;

// A command that only reports one profile text as a bare line (+CGMM, +CIMI, ...).
Handler textQuery(const char *key, const char *field, int absentCode = CmeNotSupported)
{
    return [=](Call &c) {
        if (c.kind == Call::Test)
            return;
        if (c.kind != Call::Action) {
            c.reply.error();
            return;
        }
        if (c.require(key, absentCode))
            c.reply.line(c.text(key, field));
    };
}

// A set-only command whose effect does not matter to the simulated modem.
Handler harmless(const QByteArray &testReply, const QByteArray &readReply = QByteArray())
{
    return [=](Call &c) {
        if (c.kind == Call::Test && !testReply.isEmpty())
            c.reply.line(c.name + ": " + testReply);
        else if (c.kind == Call::Read && !readReply.isEmpty())
            c.reply.line(c.name + ": " + readReply);
        else if (c.kind == Call::Action || (c.kind == Call::Read && readReply.isEmpty()))
            c.reply.error();
    };
}

// The registration state one of +CREG/+CGREG/+CEREG reports.
struct Registration
{
    bool answers = false;
    bool present = false;
    int status = 0;
    QByteArray lac;
    QByteArray ci;
    int act = -1; // absent

    bool operator==(const Registration &o) const
    {
        return answers == o.answers && status == o.status && lac == o.lac && ci == o.ci && act == o.act;
    }
};

enum class RegKind { Cs, Gprs, Eps };

Registration registration(const QJsonObject &profile, RegKind kind)
{
    const char *key = kind == RegKind::Cs ? "NetSrv_GetCSRegState" : "NetSrv_GetPSRegState";
    AtSettings scratch;
    AtResponder::Reply unused;
    const Call c{profile, scratch, unused, QByteArray(), Call::Read, {}};
    Registration r;
    r.present = c.present(key);
    r.answers = c.answers(key);
    if (!r.answers)
        return r;
    r.status = c.integer(key, "status");
    r.lac = c.text(key, "lac");
    r.ci = c.text(key, "ci");
    if (c.answers("NetSrv_GetCurPlmn") && c.has("NetSrv_GetCurPlmn", "act"))
        r.act = c.integer("NetSrv_GetCurPlmn", "act");
    // A modem reports its EPS registration only on an E-UTRAN cell, its GPRS one elsewhere.
    if (kind == RegKind::Eps && !isEutran(r.act)) {
        r.status = 0;
        r.lac.clear();
        r.ci.clear();
    }
    return r;
}

// "stat[,"lac","ci"[,act]]": the location only in report mode 2.
QByteArray registrationFields(const Registration &r, int mode)
{
    QByteArray fields = number(r.status);
    if (mode == 2 && (!r.lac.isEmpty() || !r.ci.isEmpty())) {
        fields += ',' + quoted(r.lac) + ',' + quoted(r.ci);
        if (r.act >= 0)
            fields += ',' + number(r.act);
    }
    return fields;
}

struct RegCommand
{
    RegKind kind;
    int AtSettings::*mode;
    const char *setKey;
};

Handler registrationCommand(RegCommand command)
{
    return [=](Call &c) {
        switch (c.kind) {
        case Call::Test:
            c.reply.line(c.name + ": (0-2)");
            return;
        case Call::Read: {
            const Registration r = registration(c.profile, command.kind);
            if (!r.answers) {
                c.reply.cme(r.present ? int(CmeUnknown) : int(CmeNotSupported));
                return;
            }
            const int mode = c.settings.*command.mode;
            c.reply.line(c.name + ": " + number(mode) + ',' + registrationFields(r, mode));
            return;
        }
        case Call::Set: {
            const int mode = c.arg(0);
            if (mode < 0 || mode > 2) {
                c.reply.cme(CmeIncorrectParameters);
                return;
            }
            if (c.require(command.setKey))
                c.settings.*command.mode = mode;
            return;
        }
        case Call::Action:
            c.reply.error();
        }
    };
}

bool anyRegistered(const QJsonObject &profile)
{
    return isRegistered(registration(profile, RegKind::Cs).status)
        || isRegistered(registration(profile, RegKind::Gprs).status);
}

// The operator in +COPS format 2: MCC and MNC, the IMSI's first five digits.
QByteArray numericOperator(const Call &c)
{
    if (!c.answers("DevSrv_GetImsiInfo"))
        return QByteArray();
    return c.text("DevSrv_GetImsiInfo", "imsi").left(5);
}

void cops(Call &c)
{
    const char *key = "NetSrv_GetCurPlmn";
    if (c.kind == Call::Test) {
        if (!c.require(key))
            return;
        QByteArray network = "(2," + quoted(c.text(key, "long")) + ',' + quoted(c.text(key, "short")) + ','
            + quoted(numericOperator(c));
        if (c.has(key, "act"))
            network += ',' + number(c.integer(key, "act"));
        c.reply.line(c.name + ": " + network + "),,(0-4),(0-2)");
        return;
    }
    if (c.kind == Call::Set) {
        const int mode = c.arg(0);
        if (mode == 3) {
            const int format = c.arg(1);
            if (format < 0 || format > 2)
                c.reply.cme(CmeIncorrectParameters);
            else
                c.settings.copsFormat = format;
        } else if (mode != 0) {
            // Manual selection and deregistration would change the network the profile describes.
            c.reply.cme(CmeNotAllowed);
        }
        return;
    }
    if (c.kind != Call::Read) {
        c.reply.error();
        return;
    }
    if (!c.require(key))
        return;
    QByteArray line = c.name + ": " + number(c.integer(key, "mode"));
    QByteArray name;
    if (anyRegistered(c.profile)) {
        if (c.settings.copsFormat == 0)
            name = c.text(key, "long");
        else if (c.settings.copsFormat == 1)
            name = c.text(key, "short");
        else
            name = numericOperator(c);
    }
    if (!name.isEmpty()) {
        line += ',' + number(c.settings.copsFormat) + ',' + quoted(name);
        if (c.has(key, "act"))
            line += ',' + number(c.integer(key, "act"));
    }
    c.reply.line(line);
}

void csq(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0-31,99),(0-7,99)");
    } else if (c.kind != Call::Action) {
        c.reply.error();
    } else if (c.require("NetSrv_GetRowRSSI")) {
        c.reply.line(c.name + ": " + number(c.integer("NetSrv_GetRowRSSI", "rssi")) + ','
                     + number(c.integer("NetSrv_GetRowRSSI", "ber")));
    }
}

// +CESQ indexes of 3GPP TS 27.007: rscp = dBm + 121, ecno = (dB + 24.5) * 2,
// rsrq = (dB + 20) * 2, rsrp = dBm + 141; 255 (99 for rxlev and ber) when not known.
void cesq(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0-63,99),(0-7,99),(0-96,255),(0-49,255),(0-34,255),(0-97,255)");
        return;
    }
    if (c.kind != Call::Action) {
        c.reply.error();
        return;
    }
    int ber = 99;
    if (c.answers("NetSrv_GetRowRSSI"))
        ber = c.integer("NetSrv_GetRowRSSI", "ber", 99);
    int rscp = 255, ecno = 255, rsrq = 255, rsrp = 255;
    if (c.answers("NetSrv_GetSignalQuality")) {
        rscp = clamp(c.integer("NetSrv_GetSignalQuality", "rscp") + 121, 0, 96);
        ecno = clamp(c.integer("NetSrv_GetSignalQuality", "ecio") * 2 + 49, 0, 49);
    }
    if (c.answers("NetSrv_GetLteSignalQuality")) {
        rsrq = clamp(c.integer("NetSrv_GetLteSignalQuality", "rsrq") * 2 + 40, 0, 34);
        rsrp = clamp(c.integer("NetSrv_GetLteSignalQuality", "rsrp") + 141, 0, 97);
    }
    c.reply.line(c.name + ": 99," + number(ber) + ',' + number(rscp) + ',' + number(ecno) + ','
                 + number(rsrq) + ',' + number(rsrp));
}

void cgatt(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0,1)");
    } else if (c.kind == Call::Read) {
        if (!c.require("NetSrv_GetPSState"))
            return;
        const int state = c.integer("NetSrv_GetPSState", "state");
        if (state == 0 || state == 1)
            c.reply.line(c.name + ": " + number(state));
        else
            c.reply.cme(CmeUnknown);
    } else {
        // Attaching or detaching would change the state the profile describes.
        c.reply.cme(CmeNotAllowed);
    }
}

// Only context 1 exists: the one the profile's addresses belong to.
bool contextOne(const Call &c)
{
    return c.kind == Call::Action || (c.kind == Call::Set && c.arg(0) == 1);
}

void cgpaddr(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (1)");
    } else if (!contextOne(c)) {
        c.reply.cme(CmeIncorrectParameters);
    } else if (c.require("NetSrv_GetIPAddress")) {
        c.reply.line(c.name + ": 1," + quoted(c.text("NetSrv_GetIPAddress", "address")));
    }
}

QByteArray apn(const Call &c)
{
    return c.profile.value(QLatin1String("host")).toObject().value(QLatin1String("apn")).toString().toUtf8();
}

void cgcontrdp(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (1)");
        return;
    }
    if (!contextOne(c)) {
        c.reply.cme(CmeIncorrectParameters);
        return;
    }
    const bool address = c.answers("NetSrv_GetIPAddress");
    const bool dns = c.answers("NetSrv_GetDNS");
    if (!address && !dns) {
        c.require("NetSrv_GetDNS");
        return;
    }
    QByteArray local;
    if (address)
        local = c.text("NetSrv_GetIPAddress", "address") + ".255.255.255.0";
    // cid, bearer id, APN, local address and subnet mask, gateway, primary and secondary DNS.
    c.reply.line(c.name + ": 1,5," + quoted(apn(c)) + ',' + quoted(local) + ",\"\","
                 + quoted(dns ? c.text("NetSrv_GetDNS", "address") : QByteArray()) + ",\"\"");
}

void cgdcont(Call &c)
{
    if (c.kind == Call::Test) {
        for (const char *type : {"IP", "IPV6", "IPV4V6"})
            c.reply.line(c.name + ": (1-16)," + quoted(type) + ",,,(0-2),(0-4)");
    } else if (c.kind == Call::Read) {
        if (!c.profile.value(QLatin1String("host")).toObject().contains(QLatin1String("apn")))
            return;
        const QByteArray address = c.answers("NetSrv_GetIPAddress")
            ? c.text("NetSrv_GetIPAddress", "address") : QByteArray("0.0.0.0");
        c.reply.line(c.name + ": 1,\"IP\"," + quoted(apn(c)) + ',' + quoted(address) + ",0,0");
    } else if (c.kind == Call::Action) {
        c.reply.error();
    }
    // A context definition is accepted and not remembered: the profile's APN stays.
}

void cgact(Call &c)
{
    if (c.kind == Call::Test)
        c.reply.line(c.name + ": (0,1)");
    else if (c.kind == Call::Read)
        c.reply.line(c.name + ": 1," + number(c.answers("NetSrv_GetIPAddress") ? 1 : 0));
    else
        c.reply.cme(CmeNotAllowed);
}

void cgsn(Call &c)
{
    const char *key = "DevSrv_GetImeiInfo";
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0,1)");
    } else if (c.kind == Call::Read) {
        c.reply.error();
    } else if (c.kind == Call::Set && c.arg(0) == 1) {
        if (c.require(key))
            c.reply.line(c.name + ": " + quoted(c.text(key, "imei")));
    } else if (c.kind == Call::Action || c.arg(0) == 0) {
        if (c.require(key))
            c.reply.line(c.text(key, "imei"));
    } else {
        c.reply.cme(CmeNotSupported);
    }
}

QByteArray capabilities(const Call &c)
{
    // 1 is the CDMA product type.
    if (c.integer("DevSrv_GetProductType", "type") == 1)
        return "+GCAP: +CIS707-A,+MS,+ES,+DS";
    return "+GCAP: +CGSM,+DS,+ES";
}

void gcap(Call &c)
{
    if (c.kind == Call::Test)
        return;
    if (c.kind != Call::Action)
        c.reply.error();
    else if (c.require("DevSrv_GetProductType"))
        c.reply.line(capabilities(c));
}

void cimi(Call &c)
{
    textQuery("DevSrv_GetImsiInfo", "imsi", CmeSimNotInserted)(c);
}

// Files of the SIM that +CRSM reads (file identifiers in decimal).
constexpr int EfIccid = 12258; // 2FE2
constexpr int EfAd = 28589;    // 6FAD, administrative data (MNC length)
constexpr int EfSpn = 28486;   // 6F46, service provider name
constexpr int ReadBinary = 176;

void crsm(Call &c)
{
    if (c.kind == Call::Test)
        return;
    if (c.kind != Call::Set) {
        c.reply.error();
        return;
    }
    const int command = c.arg(0);
    const int file = c.arg(1);
    if (command < 0 || file < 0) {
        c.reply.cme(CmeIncorrectParameters);
        return;
    }
    if (!c.require("DevSrv_GetImsiInfo", CmeSimNotInserted))
        return;
    const QByteArray fileNotFound = c.name + ": 106,130";
    if (command != ReadBinary) {
        c.reply.line(c.name + ": 109,0");
    } else if (file == EfIccid) {
        if (c.answers("NetSrv_GetEFFile"))
            c.reply.line(c.name + ": 144,0," + quoted(swappedBcd(c.text("NetSrv_GetEFFile", "iccid"))));
        else
            c.reply.line(fileNotFound);
    } else if (file == EfAd) {
        // Byte 4: the MNC length of the IMSI.
        c.reply.line(c.name + ": 144,0,\"00000002\"");
    } else if (file == EfSpn) {
        const QByteArray name = c.answers("NetSrv_GetCurPlmn") ? c.text("NetSrv_GetCurPlmn", "short") : QByteArray();
        if (name.isEmpty()) {
            c.reply.line(fileNotFound);
            return;
        }
        QByteArray spn = QByteArray::fromHex("01") + name.left(16);
        spn += QByteArray(17 - spn.size(), '\xff');
        c.reply.line(c.name + ": 144,0," + quoted(spn.toHex().toUpper()));
    } else {
        c.reply.line(fileNotFound);
    }
}

void ccid(Call &c)
{
    if (c.kind == Call::Test)
        return;
    if (c.kind != Call::Action && c.kind != Call::Read)
        c.reply.error();
    else if (c.require("NetSrv_GetEFFile", CmeSimNotInserted))
        c.reply.line(c.name + ": " + c.text("NetSrv_GetEFFile", "iccid"));
}

QByteArray numberType(const QByteArray &number)
{
    return number.startsWith('+') ? "145" : "129";
}

void cnum(Call &c)
{
    if (c.kind == Call::Test)
        return;
    if (c.kind != Call::Action) {
        c.reply.error();
        return;
    }
    if (!c.require("DevSrv_GetImsiInfo", CmeSimNotInserted))
        return;
    // The third value of the memory ability is the number of entries; 0: none stored.
    const QJsonArray values = c.entry("DevSrv_GetUserNumMemAbility").value(QLatin1String("values")).toArray();
    if (c.answers("DevSrv_GetUserNumMemAbility") && values.size() > 2 && values.at(2).toInt() == 0)
        return;
    if (!c.answers("DevSrv_ReadUserNumItem"))
        return;
    const QByteArray own = c.text("DevSrv_ReadUserNumItem", "number");
    c.reply.line(c.name + ": \"\"," + quoted(own) + ',' + numberType(own));
}

void csca(Call &c)
{
    const char *key = "SMSSrv_GetSMSCentreNumber";
    if (c.kind == Call::Test)
        return;
    if (c.kind == Call::Read) {
        if (c.require(key)) {
            const QByteArray centre = c.text(key, "number");
            c.reply.line(c.name + ": " + quoted(centre) + ',' + numberType(centre));
        }
    } else {
        c.reply.cme(CmeNotAllowed);
    }
}

// Message storages: "SM" is the SIM (storage "1" of the profile), "ME" the device ("2").
QByteArray smsStorageKey(const QByteArray &storage)
{
    if (storage == "SM")
        return "1";
    if (storage == "ME")
        return "2";
    return QByteArray();
}

bool smsStorageUsable(const Call &c, const QByteArray &storage)
{
    const QString key = QString::fromLatin1(smsStorageKey(storage));
    return !key.isEmpty() && c.answers("SMSSrv_SMSRecordSetGetRecordCount") && c.answers("SMSSrv_GetRecordInfo")
        && c.entry("SMSSrv_SMSRecordSetGetRecordCount").value(QLatin1String("count")).toObject().contains(key)
        && c.entry("SMSSrv_GetRecordInfo").value(QLatin1String("info")).toObject().contains(key);
}

// "used,total" of a message storage: the record count and the first record-information value.
QByteArray smsUsage(const Call &c, const QByteArray &storage)
{
    const QString key = QString::fromLatin1(smsStorageKey(storage));
    const int used = c.entry("SMSSrv_SMSRecordSetGetRecordCount").value(QLatin1String("count")).toObject().value(key).toInt();
    const int total = c.entry("SMSSrv_GetRecordInfo").value(QLatin1String("info")).toObject().value(key).toArray().at(0).toInt();
    return number(used) + ',' + number(total);
}

QList<QByteArray> smsStorages(const Call &c)
{
    QList<QByteArray> usable;
    for (const QByteArray &storage : {QByteArray("SM"), QByteArray("ME")}) {
        if (smsStorageUsable(c, storage))
            usable.append(storage);
    }
    return usable;
}

void cpms(Call &c)
{
    const QList<QByteArray> usable = smsStorages(c);
    if (usable.isEmpty()) {
        c.reply.cms(c.present("SMSSrv_SMSRecordSetGetRecordCount") ? CmsNotAllowed : CmsNotSupported);
        return;
    }
    if (c.kind == Call::Test) {
        QList<QByteArray> names;
        for (const QByteArray &storage : usable)
            names.append(quoted(storage));
        const QByteArray list = '(' + names.join(',') + ')';
        c.reply.line(c.name + ": " + list + ',' + list + ',' + list);
        return;
    }
    if (c.kind == Call::Read) {
        QList<QByteArray> fields;
        for (const QByteArray &storage : c.settings.smsStorage) {
            if (!usable.contains(storage)) {
                c.reply.cms(CmsNotAllowed);
                return;
            }
            fields.append(quoted(storage) + ',' + smsUsage(c, storage));
        }
        c.reply.line(c.name + ": " + fields.join(','));
        return;
    }
    if (c.kind != Call::Set || c.args.isEmpty() || c.args.size() > 3) {
        c.reply.error();
        return;
    }
    for (const QByteArray &storage : c.args) {
        if (!usable.contains(storage.toUpper())) {
            c.reply.cms(CmsNotAllowed);
            return;
        }
    }
    for (int i = 0; i < c.args.size(); ++i)
        c.settings.smsStorage[i] = c.args.at(i).toUpper();
    QList<QByteArray> fields;
    for (const QByteArray &storage : c.settings.smsStorage)
        fields.append(smsUsage(c, storage));
    c.reply.line(c.name + ": " + fields.join(','));
}

// Phonebooks: "SM" on the SIM (used and total), "ME" in the device (size and capacity).
bool phonebookUsable(const Call &c, const QByteArray &storage)
{
    if (storage == "SM")
        return c.answers("PBSrv_PBGetMemAbility");
    if (storage == "ME")
        return c.answers("PBSrv_GetSize") && c.answers("PBSrv_GetCapacity");
    return false;
}

void cpbs(Call &c)
{
    if (c.kind == Call::Test) {
        QList<QByteArray> names;
        for (const QByteArray &storage : {QByteArray("SM"), QByteArray("ME")}) {
            if (phonebookUsable(c, storage))
                names.append(quoted(storage));
        }
        if (names.isEmpty())
            c.reply.cme(CmeNotSupported);
        else
            c.reply.line(c.name + ": (" + names.join(',') + ')');
    } else if (c.kind == Call::Set) {
        const QByteArray storage = c.args.value(0).toUpper();
        if (storage != "SM" && storage != "ME")
            c.reply.cme(CmeNotSupported);
        else if (!phonebookUsable(c, storage))
            c.reply.cme(c.present(storage == "SM" ? "PBSrv_PBGetMemAbility" : "PBSrv_GetSize") ? CmeUnknown
                                                                                                 : CmeNotSupported);
        else
            c.settings.phonebook = storage;
    } else if (c.kind == Call::Read) {
        const QByteArray &storage = c.settings.phonebook;
        if (!phonebookUsable(c, storage)) {
            c.reply.cme(CmeNotSupported);
        } else if (storage == "SM") {
            c.reply.line(c.name + ": \"SM\"," + number(c.integer("PBSrv_PBGetMemAbility", "used")) + ','
                         + number(c.integer("PBSrv_PBGetMemAbility", "total")));
        } else {
            c.reply.line(c.name + ": \"ME\"," + number(c.integer("PBSrv_GetSize", "size")) + ','
                         + number(c.integer("PBSrv_GetCapacity", "capacity")));
        }
    } else {
        c.reply.error();
    }
}

// PIN states of the device library: 1 and 8 ready, 2 PIN, 3 PUK, 5 PIN2, 6 PUK2 required,
// 0 not initialised (the SIM is busy), 4 blocked (the SIM no longer works); any other state
// is a code the device library does not name (as PH-SIM PIN).
void cpin(Call &c)
{
    const char *key = "DevSrv_GetPinStatus";
    if (c.kind == Call::Test)
        return;
    if (c.kind != Call::Read) {
        c.reply.cme(CmeNotAllowed);
        return;
    }
    if (!c.require(key, CmeSimNotInserted))
        return;
    switch (c.integer(key, "state")) {
    case 1:
    case 8: c.reply.line(c.name + ": READY"); break;
    case 2: c.reply.line(c.name + ": SIM PIN"); break;
    case 3: c.reply.line(c.name + ": SIM PUK"); break;
    case 5: c.reply.line(c.name + ": SIM PIN2"); break;
    case 6: c.reply.line(c.name + ": SIM PUK2"); break;
    case 0: c.reply.cme(CmeSimBusy); break;
    case 4: c.reply.cme(CmeSimFailure); break;
    default: c.reply.line(c.name + ": PH-SIM PIN"); break;
    }
}

// VERIFY / UNBLOCK PIN without data: the SIM answers 63Cx with x retries left.
void csim(Call &c)
{
    if (c.kind == Call::Test)
        return;
    if (c.kind != Call::Set || c.args.size() != 2) {
        c.reply.cme(CmeIncorrectParameters);
        return;
    }
    if (!c.require("DevSrv_GetPinStatus", CmeSimNotInserted))
        return;
    const int state = c.integer("DevSrv_GetPinStatus", "state");
    const QByteArray apdu = c.args.at(1).toUpper();
    int retries = -1;
    if (apdu == "0020000100")
        retries = (state == 3 || state == 4) ? 0 : 3;
    else if (apdu == "002C000100")
        retries = state == 4 ? 0 : 10;
    else if (apdu == "0020008100")
        retries = state == 6 ? 0 : 3;
    else if (apdu == "002C008100")
        retries = 10;
    const QByteArray status = retries < 0 ? QByteArray("6D00") : "63C" + QByteArray::number(retries, 16).toUpper();
    c.reply.line(c.name + ": 4," + quoted(status));
}

void clck(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (\"SC\")");
        return;
    }
    if (c.kind != Call::Set || c.arg(1) != 2) {
        // Locking and unlocking need the PIN the simulator does not keep.
        c.reply.cme(CmeNotAllowed);
        return;
    }
    if (c.args.at(0).toUpper() != "SC") {
        c.reply.cme(CmeNotSupported);
        return;
    }
    if (!c.require("DevSrv_GetPinStatus", CmeSimNotInserted))
        return;
    const int state = c.integer("DevSrv_GetPinStatus", "state");
    c.reply.line(c.name + ": " + number(state == 2 || state == 3 || state == 4 ? 1 : 0));
}

// The profile counts messages but holds none: the list is empty.
void cmgl(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + (c.settings.cmgf ? ": (\"REC UNREAD\",\"REC READ\",\"STO UNSENT\",\"STO SENT\",\"ALL\")"
                                                : ": (0-4)"));
        return;
    }
    if (smsStorages(c).isEmpty())
        c.reply.cms(CmsNotSupported);
}

void cmgf(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0,1)");
    } else if (c.kind == Call::Read) {
        c.reply.line(c.name + ": " + number(c.settings.cmgf));
    } else if (c.kind == Call::Set && (c.arg(0) == 0 || c.arg(0) == 1)) {
        c.settings.cmgf = c.arg(0);
    } else {
        c.reply.error();
    }
}

void cind(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (\"battchg\",(0-5)),(\"signal\",(0-5)),(\"service\",(0,1)),(\"call\",(0,1)),"
                              "(\"roam\",(0,1)),(\"smsfull\",(0,1)),(\"callsetup\",(0-3))");
        return;
    }
    if (c.kind != Call::Read) {
        c.reply.error();
        return;
    }
    int signal = 0;
    if (c.answers("NetSrv_GetRowRSSI")) {
        const int rssi = c.integer("NetSrv_GetRowRSSI", "rssi");
        if (rssi >= 0 && rssi <= 31)
            signal = std::min(5, (rssi + 5) / 6);
    }
    const Registration cs = registration(c.profile, RegKind::Cs);
    const Registration ps = registration(c.profile, RegKind::Gprs);
    const bool service = isRegistered(cs.status) || isRegistered(ps.status);
    const bool roaming = cs.status == 5 || ps.status == 5;
    c.reply.line(c.name + ": 5," + number(signal) + ',' + number(service) + ",0," + number(roaming) + ",0,0");
}

void cmee(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0-2)");
    } else if (c.kind == Call::Read) {
        c.reply.line(c.name + ": " + number(c.settings.cmee));
    } else if (c.kind == Call::Set && c.arg(0) >= 0 && c.arg(0) <= 2) {
        c.settings.cmee = c.arg(0);
    } else {
        c.reply.error();
    }
}

const QList<QByteArray> &charsets()
{
    static const QList<QByteArray> names{"IRA", "GSM"};
    return names;
}

void cscs(Call &c)
{
    if (c.kind == Call::Test) {
        QList<QByteArray> names;
        for (const QByteArray &name : charsets())
            names.append(quoted(name));
        c.reply.line(c.name + ": (" + names.join(',') + ')');
    } else if (c.kind == Call::Read) {
        c.reply.line(c.name + ": " + quoted(c.settings.charset));
    } else if (c.kind == Call::Set && charsets().contains(c.args.value(0).toUpper())) {
        c.settings.charset = c.args.value(0).toUpper();
    } else {
        c.reply.cme(CmeNotSupported);
    }
}

void cfun(Call &c)
{
    if (c.kind == Call::Test) {
        c.reply.line(c.name + ": (0,1,4),(0)");
    } else if (c.kind == Call::Read) {
        c.reply.line(c.name + ": " + number(c.settings.cfun));
    } else if (c.kind == Call::Set && (c.arg(0) == 0 || c.arg(0) == 1 || c.arg(0) == 4)) {
        c.settings.cfun = c.arg(0);
    } else {
        c.reply.cme(CmeIncorrectParameters);
    }
}

// Access technologies selectable with +WS46 (3GPP TS 27.007): 25 is "all 3GPP systems".
void ws46(Call &c)
{
    if (c.kind == Call::Test)
        c.reply.line(c.name + ": (12,22,25,28,29,30,31)");
    else if (c.kind == Call::Read)
        c.reply.line(c.name + ": 25");
    else if (c.kind != Call::Set)
        c.reply.error();
}

const QMap<QByteArray, Handler> &extendedCommands()
{
    static const QMap<QByteArray, Handler> table = [] {
        QMap<QByteArray, Handler> t;
        const Handler manufacturer = textQuery("DevSrv_GetCustomizeName", "name");
        const Handler model = textQuery("DevSrv_GetDeviceName", "name");
        const Handler revision = textQuery("DevSrv_GetFirmwareVersion", "firmware");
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
        t.insert("+CSCA", csca);
        t.insert("+CPMS", cpms);
        t.insert("+CPBS", cpbs);
        t.insert("+CPIN", cpin);
        t.insert("+CSIM", csim);
        t.insert("+CLCK", clck);
        t.insert("+CSQ", csq);
        t.insert("+CESQ", cesq);
        t.insert("+COPS", cops);
        t.insert("+CREG", registrationCommand({RegKind::Cs, &AtSettings::creg, "NetSrv_SetCSRegReport"}));
        t.insert("+CGREG", registrationCommand({RegKind::Gprs, &AtSettings::cgreg, "NetSrv_SetPSRegReport"}));
        t.insert("+CEREG", registrationCommand({RegKind::Eps, &AtSettings::cereg, "NetSrv_SetPSRegReport"}));
        t.insert("+CGATT", cgatt);
        t.insert("+CGACT", cgact);
        t.insert("+CGPADDR", cgpaddr);
        t.insert("+CGCONTRDP", cgcontrdp);
        t.insert("+CGDCONT", cgdcont);
        t.insert("+CMEE", cmee);
        t.insert("+CSCS", cscs);
        t.insert("+CFUN", cfun);
        t.insert("+WS46", ws46);
        t.insert("+CMGL", cmgl);
        t.insert("+CMGF", cmgf);
        t.insert("+CIND", cind);
        t.insert("+CNMI", harmless("(0-2),(0-3),(0,2),(0-2),(0,1)"));
        t.insert("+CGEREP", harmless("(0-2),(0,1)", "0,0"));
        t.insert("+CMER", harmless("(0,3),(0),(0),(0-2),(0)"));
        t.insert("+CRC", harmless("(0,1)", "0"));
        t.insert("+CLIP", harmless("(0,1)"));
        t.insert("+CSSN", harmless("(0,1),(0,1)"));
        t.insert("+CCWA", harmless("(0,1)"));
        return t;
    }();
    return table;
}

}

AtResponder::AtResponder(const QJsonObject &profile)
    : m_profile(profile)
{
    powerOn();
}

void AtResponder::powerOn()
{
    m_settings = AtSettings();
    const auto mode = [this](const char *key) {
        return clamp(m_profile.value(QLatin1String(key)).toObject().value(QLatin1String("mode")).toInt(0), 0, 2);
    };
    m_settings.creg = mode("NetSrv_GetCSRegState");
    m_settings.cgreg = mode("NetSrv_GetPSRegState");
    m_settings.cereg = m_settings.cgreg;
    Reply unused;
    const Call c{m_profile, m_settings, unused, QByteArray(), Call::Read, {}};
    // Reading (mem1) from the first storage, writing and receiving (mem2, mem3) to the last,
    // so that +CPMS? shows every storage the profile counts.
    const QList<QByteArray> storages = smsStorages(c);
    if (!storages.isEmpty()) {
        m_settings.smsStorage[0] = storages.first();
        m_settings.smsStorage[1] = m_settings.smsStorage[2] = storages.last();
    }
    if (!phonebookUsable(c, "SM") && phonebookUsable(c, "ME"))
        m_settings.phonebook = "ME";
}

QByteArray AtResponder::changeProfile(const QJsonObject &profile)
{
    const QJsonObject before = m_profile;
    m_profile = profile;
    return registrationReports(before);
}

QByteArray AtResponder::registrationReports(const QJsonObject &before) const
{
    struct Report
    {
        const char *name;
        RegKind kind;
        int mode;
    };
    const Report reports[] = {{"+CREG", RegKind::Cs, m_settings.creg},
                              {"+CGREG", RegKind::Gprs, m_settings.cgreg},
                              {"+CEREG", RegKind::Eps, m_settings.cereg}};
    QByteArray bytes;
    for (const Report &report : reports) {
        if (report.mode == 0)
            continue;
        const Registration was = registration(before, report.kind);
        const Registration now = registration(m_profile, report.kind);
        if (!now.answers || was == now)
            continue;
        // Mode 1 reports only a change of the status.
        if (report.mode == 1 && was.answers && was.status == now.status)
            continue;
        bytes += unsolicited(QByteArray(report.name) + ": " + registrationFields(now, report.mode));
    }
    return bytes;
}

QByteArray AtResponder::unsolicited(const QByteArray &text) const
{
    return m_settings.verbose ? "\r\n" + text + "\r\n" : text + "\r\n";
}

// A basic command at pos (E0, V1, &C1, I, Z, ...); returns the position after it.
int AtResponder::basicCommand(const QByteArray &line, int pos, Reply &reply)
{
    QByteArray name(1, char(toupper(line.at(pos++))));
    if (name == "&" && pos < line.size())
        name += char(toupper(line.at(pos++)));
    const int start = pos;
    while (pos < line.size() && isdigit(uchar(line.at(pos))))
        ++pos;
    const bool hasValue = pos > start;
    const int value = hasValue ? line.mid(start, pos - start).toInt() : 0;

    if (name == "E" || name == "V") {
        if (value > 1) {
            reply.error();
        } else if (name == "E") {
            m_settings.echo = value == 1;
        } else {
            m_settings.verbose = value == 1;
        }
    } else if (name == "Z" || name == "&F") {
        const bool verbose = m_settings.verbose;
        powerOn();
        m_settings.verbose = verbose;
    } else if (name == "I") {
        if (value != 0) {
            reply.error();
            return pos;
        }
        Call c{m_profile, m_settings, reply, QByteArray(), Call::Read, {}};
        if (c.answers("DevSrv_GetCustomizeName"))
            reply.line("Manufacturer: " + c.text("DevSrv_GetCustomizeName", "name"));
        if (c.answers("DevSrv_GetDeviceName"))
            reply.line("Model: " + c.text("DevSrv_GetDeviceName", "name"));
        if (c.answers("DevSrv_GetFirmwareVersion"))
            reply.line("Revision: " + c.text("DevSrv_GetFirmwareVersion", "firmware"));
        if (c.answers("DevSrv_GetImeiInfo"))
            reply.line("IMEI: " + c.text("DevSrv_GetImeiInfo", "imei"));
        if (c.answers("DevSrv_GetProductType"))
            reply.line(capabilities(c));
    } else if ((name == "Q" && value == 0) || (name == "X" && value <= 4) || (name == "&C" && value <= 1)
               || (name == "&D" && value <= 2) || name == "&K" || name == "&W" || name == "H" || name == "L"
               || name == "M") {
        // Result-code, DCD/DTR, flow-control and speaker settings mean nothing on this port.
    } else if (name == "S" && pos < line.size() && line.at(pos) == '=') {
        ++pos;
        while (pos < line.size() && isdigit(uchar(line.at(pos))))
            ++pos;
    } else {
        reply.error();
    }
    return pos;
}

void AtResponder::extendedCommand(const QByteArray &command, Reply &reply)
{
    int pos = 1;
    while (pos < command.size() && isalnum(uchar(command.at(pos))))
        ++pos;
    Call c{m_profile, m_settings, reply, command.left(pos).toUpper(), Call::Action, {}};
    const QByteArray rest = command.mid(pos).trimmed();
    if (rest == "?") {
        c.kind = Call::Read;
    } else if (rest == "=?") {
        c.kind = Call::Test;
    } else if (rest.startsWith('=')) {
        c.kind = Call::Set;
        c.args = splitArguments(rest.mid(1));
    } else if (!rest.isEmpty()) {
        reply.error();
        return;
    }
    const auto handler = extendedCommands().constFind(c.name);
    if (handler == extendedCommands().constEnd())
        reply.error();
    else
        (*handler)(c);
}

QByteArray AtResponder::respond(const QByteArray &rawLine)
{
    const QByteArray line = rawLine.trimmed();
    if (line.size() < 2 || qstrnicmp(line.constData(), "AT", 2) != 0)
        return QByteArray();
    Reply reply;
    int pos = 2;
    while (pos < line.size() && !reply.failed()) {
        const char c = line.at(pos);
        if (c == ' ' || c == ';') {
            ++pos;
        } else if (c == '+' || c == '$' || c == '^' || c == '%' || c == '*') {
            int end = pos;
            bool inQuotes = false;
            while (end < line.size() && (inQuotes || line.at(end) != ';')) {
                if (line.at(end) == '"')
                    inQuotes = !inQuotes;
                ++end;
            }
            extendedCommand(line.mid(pos, end - pos), reply);
            pos = end;
        } else {
            pos = basicCommand(line, pos, reply);
        }
    }
    return render(reply);
}

QByteArray AtResponder::errorResult() const
{
    Reply reply;
    reply.error();
    return render(reply);
}

QByteArray AtResponder::render(const Reply &reply) const
{
    // Information lines as most modems send them: one CR LF before the first, one after each.
    QByteArray bytes;
    if (!reply.lines.isEmpty())
        bytes = unsolicited(reply.lines.join("\r\n"));
    QByteArray result;
    int numeric = 4;
    switch (reply.result) {
    case Reply::Ok:
        result = "OK";
        numeric = 0;
        break;
    case Reply::Error:
        result = "ERROR";
        break;
    case Reply::CmeError:
        if (m_settings.cmee == 1)
            result = "+CME ERROR: " + number(reply.code);
        else if (m_settings.cmee == 2)
            result = QByteArray("+CME ERROR: ") + cmeText(reply.code);
        else
            result = "ERROR";
        break;
    case Reply::CmsError:
        result = "+CMS ERROR: " + number(reply.code);
        break;
    }
    if (m_settings.verbose)
        return bytes + "\r\n" + result + "\r\n";
    if (result == "OK" || result == "ERROR")
        return bytes + number(numeric) + '\r';
    return bytes + result + "\r\n";
}
