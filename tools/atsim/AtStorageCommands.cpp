// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCommand.h"

#include <QJsonArray>

namespace Sim {

namespace {

// Answers the AT commands for the SMS service centre, message storages, phonebooks, message
// listing and message format from the loaded profile. The handlers take an AtCall, branch on its
// kind and put information lines or an error into c.reply. What a client selects goes into
// c.settings, where later commands find it: +CMGF decides the form of the +CMGL test reply, and
// reading +CPMS or +CPBS reports the storages chosen before. selectDefaultStorages picks the
// starting storages with the same usability checks the handlers use, and addStorageCommands enters
// the handlers in the command table.
void csca(AtCall &c)
{
    const char *key = Key::SMSSrv_GetSMSCentreNumber;
    if (c.kind == AtCall::Test)
        return;
    if (c.kind == AtCall::Read) {
        if (c.require(key)) {
            const QByteArray centre = c.text(key, Field::number);
            c.reply.line(c.name + ": " + quoted(centre) + ',' + numberType(centre));
        }
    } else {
        // Setting the number is refused: the centre comes from the profile, and this handler has
        // no path that changes it.
        c.reply.cme(At::CmeNotAllowed);
    }
}

// Message storages: "SM" is the SIM (storage "1" of the profile), "ME" the device ("2").
QByteArray smsStorageKey(const QByteArray &storage)
{
    // The match is case-sensitive, so client input has to be upper-cased first, as cpms does. The
    // empty result for other names is what smsStorageUsable tests.
    if (storage == "SM")
        return "1";
    if (storage == "ME")
        return "2";
    return QByteArray();
}

// A storage counts as usable only if both functions answer and both hold an entry under its key.
// For "ME" that means "2" must be in the count object as well as in the info object; with one of
// them missing, smsUsage would report a made-up 0.
bool smsStorageUsable(const AtCall &c, const QByteArray &storage)
{
    const QString key = QString::fromLatin1(smsStorageKey(storage));
    return !key.isEmpty() && c.answers(Key::SMSSrv_SMSRecordSetGetRecordCount) && c.answers(Key::SMSSrv_GetRecordInfo)
           && c.entry(Key::SMSSrv_SMSRecordSetGetRecordCount)
                  .value(QLatin1String(Field::count))
                  .toObject()
                  .contains(key)
           && c.entry(Key::SMSSrv_GetRecordInfo).value(QLatin1String(Field::info)).toObject().contains(key);
}

// "used,total" of a message storage: the record count and the first record-information value.
QByteArray smsUsage(const AtCall &c, const QByteArray &storage)
{
    // Missing or non-numeric values turn into 0 through toInt, also when the info array is empty,
    // so this never fails. Callers that must tell "empty" from "absent" check smsStorageUsable
    // first. A count of 3 and an info array starting with 50 give "3,50".
    const QString key = QString::fromLatin1(smsStorageKey(storage));
    const int used = c.entry(Key::SMSSrv_SMSRecordSetGetRecordCount)
                         .value(QLatin1String(Field::count))
                         .toObject()
                         .value(key)
                         .toInt();
    const int total = c.entry(Key::SMSSrv_GetRecordInfo)
                          .value(QLatin1String(Field::info))
                          .toObject()
                          .value(key)
                          .toArray()
                          .at(0)
                          .toInt();
    return number(used) + ',' + number(total);
}

// The order is fixed, SM before ME; selectDefaultStorages relies on it when it takes the first and
// the last element.
QList<QByteArray> smsStorages(const AtCall &c)
{
    QList<QByteArray> usable;
    for (const QByteArray &storage : {QByteArray("SM"), QByteArray("ME")}) {
        if (smsStorageUsable(c, storage))
            usable.append(storage);
    }
    return usable;
}

void cpms(AtCall &c)
{
    const QList<QByteArray> usable = smsStorages(c);
    if (usable.isEmpty()) {
        // No storage is usable: the error depends on whether the profile has the record count
        // entry at all. Present gives "not allowed", absent gives "not supported".
        c.reply.cms(c.present(Key::SMSSrv_SMSRecordSetGetRecordCount) ? At::CmsNotAllowed : At::CmsNotSupported);
        return;
    }
    if (c.kind == AtCall::Test) {
        QList<QByteArray> names;
        for (const QByteArray &storage : usable)
            names.append(quoted(storage));
        // The same list stands three times, once each for mem1, mem2 and mem3: with both storages
        // usable, ("SM","ME"),("SM","ME"),("SM","ME").
        const QByteArray list = '(' + names.join(',') + ')';
        c.reply.line(c.name + ": " + list + ',' + list + ',' + list);
        return;
    }
    if (c.kind == AtCall::Read) {
        QList<QByteArray> fields;
        for (const QByteArray &storage : c.settings.smsStorage) {
            // A storage selected earlier can become unusable when the profile changes. The fields
            // are collected before the line is written, so the error is not preceded by a partial
            // answer.
            if (!usable.contains(storage)) {
                c.reply.cms(At::CmsNotAllowed);
                return;
            }
            fields.append(quoted(storage) + ',' + smsUsage(c, storage));
        }
        c.reply.line(c.name + ": " + fields.join(','));
        return;
    }
    // One to three storages may be given; those left out keep their present value.
    if (c.kind != AtCall::Set || c.args.isEmpty() || c.args.size() > 3) {
        c.reply.error();
        return;
    }
    // All arguments are checked before the first is stored, so a refused command changes no
    // setting. With "SM","XX" mem1 stays as it was.
    for (const QByteArray &storage : c.args) {
        if (!usable.contains(storage.toUpper())) {
            c.reply.cms(At::CmsNotAllowed);
            return;
        }
    }
    for (int i = 0; i < c.args.size(); ++i)
        c.settings.smsStorage[i] = c.args.at(i).toUpper();
    // The set reply carries only the numbers, without the names the read reply has, and covers all
    // three memories even if fewer were given: "3,50,3,50,3,50" when all are SM.
    QList<QByteArray> fields;
    for (const QByteArray &storage : c.settings.smsStorage)
        fields.append(smsUsage(c, storage));
    c.reply.line(c.name + ": " + fields.join(','));
}

// Phonebooks: "SM" on the SIM (used and total), "ME" in the device (size and capacity).
bool phonebookUsable(const AtCall &c, const QByteArray &storage)
{
    // The SIM phonebook gets used and total from one function, the device phonebook needs two, and
    // both of those must answer.
    if (storage == "SM")
        return c.answers(Key::PBSrv_PBGetMemAbility);
    if (storage == "ME")
        return c.answers(Key::PBSrv_GetSize) && c.answers(Key::PBSrv_GetCapacity);
    return false;
}

void cpbs(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        QList<QByteArray> names;
        for (const QByteArray &storage : {QByteArray("SM"), QByteArray("ME")}) {
            if (phonebookUsable(c, storage))
                names.append(quoted(storage));
        }
        if (names.isEmpty())
            c.reply.cme(At::CmeNotSupported);
        else
            c.reply.line(c.name + ": (" + names.join(',') + ')');
    } else if (c.kind == AtCall::Set) {
        // A missing argument yields an empty name, which falls into the "not supported" branch
        // below. The setting changes only in the last branch, once the storage has proved usable.
        const QByteArray storage = c.args.value(0).toUpper();
        if (storage != "SM" && storage != "ME")
            c.reply.cme(At::CmeNotSupported);
        else if (!phonebookUsable(c, storage))
            c.reply.cme(c.present(storage == "SM" ? Key::PBSrv_PBGetMemAbility : Key::PBSrv_GetSize)
                            ? At::CmeUnknown
                            : At::CmeNotSupported);
        else
            c.settings.phonebook = storage;
    } else if (c.kind == AtCall::Read) {
        // The usability check is repeated here because the selected phonebook may have been usable
        // under an earlier profile only.
        const QByteArray &storage = c.settings.phonebook;
        if (!phonebookUsable(c, storage)) {
            c.reply.cme(At::CmeNotSupported);
        } else if (storage == "SM") {
            c.reply.line(c.name + ": \"SM\"," + number(c.integer(Key::PBSrv_PBGetMemAbility, Field::used)) + ','
                         + number(c.integer(Key::PBSrv_PBGetMemAbility, Field::total)));
        } else {
            c.reply.line(c.name + ": \"ME\"," + number(c.integer(Key::PBSrv_GetSize, Field::size)) + ','
                         + number(c.integer(Key::PBSrv_GetCapacity, Field::capacity)));
        }
    } else {
        c.reply.error();
    }
}

// The profile counts messages but holds none: the list is empty.
void cmgl(AtCall &c)
{
    // The test reply follows the message format in force: status names in text mode (+CMGF=1), the
    // numbers 0 to 4 in PDU mode (+CMGF=0).
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name
                     + (c.settings.cmgf ? ": (\"REC UNREAD\",\"REC READ\",\"STO UNSENT\",\"STO SENT\",\"ALL\")"
                                        : ": (0-4)"));
        return;
    }
    // The other kinds end up here whatever status was asked for. With a usable storage no line is
    // added and no error is set, which is how the empty list is expressed.
    if (smsStorages(c).isEmpty())
        c.reply.cms(At::CmsNotSupported);
}

void cmgf(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (0,1)");
    } else if (c.kind == AtCall::Read) {
        // Only 0 (PDU) and 1 (text) can get into the setting, through the range check of the set
        // branch; other values end in an error and leave the format alone.
        c.reply.line(c.name + ": " + number(c.settings.cmgf));
    } else if (c.kind == AtCall::Set && (c.arg(0) == 0 || c.arg(0) == 1)) {
        c.settings.cmgf = c.arg(0);
    } else {
        c.reply.error();
    }
}

}

// With SM and ME usable, mem1 becomes SM and mem2 and mem3 become ME; with ME alone all three are
// ME. If none is usable the message storages stay as passed in. The phonebook moves to ME only
// when SM cannot serve and ME can.
void selectDefaultStorages(const QJsonObject &profile, AtSettings *settings)
{
    // The usability checks take an AtCall, so one is built around the profile; its reply is a
    // throwaway.
    AtReply unused;
    const AtCall c{profile, *settings, unused, QByteArray(), AtCall::Read, {}};
    // Reading (mem1) from the first storage, writing and receiving (mem2, mem3) to the last.
    const QList<QByteArray> storages = smsStorages(c);
    if (!storages.isEmpty()) {
        settings->smsStorage[0] = storages.first();
        settings->smsStorage[1] = settings->smsStorage[2] = storages.last();
    }
    if (!phonebookUsable(c, "SM") && phonebookUsable(c, "ME"))
        settings->phonebook = "ME";
}

void addStorageCommands(AtCommandTable &t)
{
    t.insert("+CSCA", csca);
    t.insert("+CPMS", cpms);
    t.insert("+CPBS", cpbs);
    t.insert("+CMGL", cmgl);
    t.insert("+CMGF", cmgf);
}

} // namespace Sim
