// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProfileSchema.h"

#include "ValueCatalogue.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Schema {

namespace {

// Checks a modem profile piece by piece and builds the table of function layouts those checks rely
// on. functions() groups the rows of the value catalogue by function key once, function() indexes
// that table by name, and checkEntry looks up the layout and sends a field to the check for its
// kind. checkHost and readEvents deal with the two sections that have fixed names instead of a
// layout. The checks stop at the first fault and return its path and what was expected, or an
// empty string when the value passes, so callers test the text for emptiness.
const char *const kHostTexts[] = {Host::networkName, Host::networkType, Host::profileName, Host::apn};
const char *const kSiblings[] = {Host::statusBar, Host::dialup, Host::connectionSettings};

bool isInteger(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // JSON has one number type, so wholeness is tested on the double: 3.0 passes and 3.5 does not.
    // Both bounds are included.
    return std::isfinite(d) && std::floor(d) == d && d >= low && d <= high;
}

const double kInt32Min = std::numeric_limits<qint32>::min();
const double kInt32Max = std::numeric_limits<qint32>::max();
// Results are `long`; any integer a double holds exactly is accepted.
const double kMaxExactInteger = 9007199254740992.0;

QString expectInt32(const QJsonValue &value, const QString &path)
{
    return checkInteger(value, path, kInt32Min, kInt32Max);
}

QString expectInts(const QJsonValue &value, const QString &path, int count)
{
    const QJsonArray array = value.toArray();
    // toArray gives an empty array for a value that is no array, so the type is tested as well as
    // the length. The loop stops at the first bad element, but the message names the whole array.
    bool ok = value.isArray() && array.size() == count;
    for (int i = 0; ok && i < array.size(); ++i)
        ok = isInteger(array.at(i), kInt32Min, kInt32Max);
    return ok ? QString() : fail(path, QStringLiteral("expected an array of %1 integers").arg(count));
}

QString checkStorageMap(const QJsonValue &value, const QString &path, const FieldLayout &layout)
{
    if (!value.isObject())
        return fail(path, QStringLiteral("expected an object from storage number to value"));
    const QJsonObject map = value.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString sub = path + QLatin1Char('.') + it.key();
        bool ok = false;
        const int storage = it.key().toInt(&ok);
        // toInt also reads spellings such as "01", which storageKey would write as "1". Demanding
        // the same text back keeps one key per storage, and makes the entry findable under
        // storageKey.
        if (!ok || storageKey(storage) != it.key())
            return fail(sub, QStringLiteral("expected a storage number as key"));
        // StorageInt holds one number per storage, StorageInts an array of exactly layout.size
        // numbers. The path passed on includes the storage, as in "SMSSrv_GetRecordInfo.info.1".
        const QString error = layout.kind == FieldKind::StorageInt ? expectInt32(it.value(), sub)
                                                                   : expectInts(it.value(), sub, layout.size);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// A number of the catalogue: in its range and on its resolution grid.
QString checkNumber(const ValueRow &row, const QJsonValue &value, const QString &path)
{
    // Whole-unit rows take the plain integer check. A resolution of 0 or less goes the same way,
    // which keeps it out of the division below.
    if (row.resolution >= 1 || row.resolution <= 0)
        return checkInteger(value, path, row.low, row.high);
    const double d = value.toDouble();
    const double steps = d / row.resolution;
    if (value.isDouble() && std::isfinite(d) && std::floor(steps) == steps && d >= row.low && d <= row.high)
        return QString();
    // Only half steps are finer than 1 today; a finer grid would need its own words.
    Q_ASSERT(row.resolution == 0.5);
    return fail(path, QStringLiteral("expected an integer or a half-integer from %1 to %2 (in steps of 0.5 %3)")
                          .arg(row.low)
                          .arg(row.high)
                          .arg(QLatin1String(row.unit)));
}

QString checkField(const FieldLayout &layout, const QJsonValue &value, const QString &path)
{
    switch (layout.kind) {
    case FieldKind::Int32:
    case FieldKind::Int16:
    case FieldKind::UInt32:
    case FieldKind::UInt64:
    case FieldKind::UInt8:
        // The limits come from the catalogue row, not from the kind, so the integer kinds share
        // one check. The pointer is set for every field functions() builds.
        return checkNumber(*layout.value, value, path);
    case FieldKind::Text:
    case FieldKind::Utf16:
        return value.isString() ? QString() : fail(path, QStringLiteral("expected a string"));
    case FieldKind::Ints:
        return expectInts(value, path, layout.size);
    case FieldKind::StorageInt:
    case FieldKind::StorageInts:
        return checkStorageMap(value, path, layout);
    }
    // The switch has no default, so a compiler can warn about a kind not handled above; such a
    // kind would arrive here and pass unchecked.
    return QString();
}

template <std::size_t N>
bool listed(const QByteArray &name, const char *const (&names)[N])
{
    // QByteArray compares with a C string by its text, not by its address.
    return std::any_of(std::begin(names), std::end(names), [&](const char *s) { return name == s; });
}

} // namespace

QString storageKey(int storage)
{
    return QString::number(storage);
}

const FieldLayout *FunctionLayout::field(const QString &name) const
{
    // Gives null for a name the layout does not have, which checkEntry reports as an unknown
    // field. The pointer leads into the vector, so it holds only while the fields are left
    // unchanged.
    for (const FieldLayout &f : fields) {
        if (name == QLatin1String(f.name))
            return &f;
    }
    return nullptr;
}

const FieldLayout *FunctionLayout::field(const char *name) const
{
    return field(QLatin1String(name));
}

const std::vector<FunctionLayout> &functions()
{
    using namespace Key;
    // The functions that give only a result; every other function is its rows of the value
    // catalogue, in the catalogue's order (the C API's).
    static const char *const withoutValues[] = {
        DevSrv_RegisterDevMgrCallback,   DevSrv_RegisterDevInitEventCallback,
        DevSrv_UnRegisterDevMgrCallback, DevSrv_UnRegisterDevInitEventCallback,
        NetSrv_SetCSRegReport,           NetSrv_SetPSRegReport,
    };
    // Built on the first call and not changed afterwards, which matters because function() keeps
    // pointers to its elements.
    static const std::vector<FunctionLayout> all = [] {
        std::vector<FunctionLayout> list;
        for (const ValueRow &r : values()) {
            // A new layout starts when the key differs from the last one: rows A.x, A.y, B.z give
            // A with two fields and B with one. The rows of a function must therefore stand
            // together in the catalogue; split rows would make two layouts with one key, and the
            // index in function() would keep only the later.
            if (list.empty() || std::strcmp(list.back().key, r.key) != 0)
                list.push_back({r.key, {}});
            // The layout points at the catalogue's row instead of copying it, so it depends on
            // values() handing out rows that stay in place.
            list.back().fields.push_back({r.field, r.kind, r.size, &r});
        }
        // These layouts have no fields, so checkEntry accepts nothing but a result in their
        // entries.
        for (const char *key : withoutValues)
            list.push_back({key, {}});
        return list;
    }();
    return all;
}

const FunctionLayout *function(const QString &key)
{
    // Every device call looks its layout up.
    static const QHash<QString, const FunctionLayout *> byKey = [] {
        QHash<QString, const FunctionLayout *> index;
        for (const FunctionLayout &f : functions())
            index.insert(QLatin1String(f.key), &f);
        return index;
    }();
    // QHash gives a default-constructed value for an absent key, here a null pointer, so callers
    // must test it before use.
    return byKey.value(key);
}

QString fail(const QString &path, const QString &message)
{
    return path + QStringLiteral(": ") + message;
}

QString checkInteger(const QJsonValue &value, const QString &path, double low, double high)
{
    if (isInteger(value, low, high))
        return QString();
    // The limits are printed as qint64 because arg would write a large double in exponent form,
    // 2147483647 as 2.14748e+09. Limits with a fraction would lose it in the message.
    return fail(path, QStringLiteral("expected an integer from %1 to %2").arg(qint64(low)).arg(qint64(high)));
}

QString checkEntry(const QString &key, const QJsonValue &value)
{
    const FunctionLayout *layout = function(key);
    if (!layout)
        return fail(key, QStringLiteral("unknown key"));
    if (!value.isObject())
        return fail(key, QStringLiteral("expected an object"));
    const QJsonObject entry = value.toObject();
    // Only fields that are there are checked; a missing one is no error, and an empty object
    // passes.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const QString path = key + QLatin1Char('.') + it.key();
        QString error;
        // The result is handled before the layout lookup, since any function may give one,
        // including those without values.
        if (it.key() == QLatin1String(Field::result)) {
            if (!isInteger(it.value(), -kMaxExactInteger, kMaxExactInteger))
                error = fail(path, QStringLiteral("expected an integer"));
        } else if (const FieldLayout *field = layout->field(it.key())) {
            error = checkField(*field, it.value(), path);
        } else {
            error = fail(path, QStringLiteral("unknown field"));
        }
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString checkHost(const QJsonValue &value)
{
    const QString key = QLatin1String(Top::host);
    if (!value.isObject())
        return fail(key, QStringLiteral("expected an object"));
    const QJsonObject host = value.toObject();
    for (auto it = host.begin(); it != host.end(); ++it) {
        const QString path = key + QLatin1Char('.') + it.key();
        const QByteArray name = it.key().toLatin1();
        if (listed(name, kHostTexts)) {
            if (!it.value().isString())
                return fail(path, QStringLiteral("expected a string"));
        } else if (name == Host::lte) {
            if (!it.value().isBool())
                return fail(path, QStringLiteral("expected true or false"));
        } else if (name == Host::siblings) {
            if (!it.value().isArray())
                return fail(path, QStringLiteral("expected an array of sibling names"));
            const QJsonArray siblings = it.value().toArray();
            for (int i = 0; i < siblings.size(); ++i) {
                const QByteArray sibling = siblings.at(i).toString().toLatin1();
                // toString does not tell a non-string from a string without text, so the type is
                // tested too. A bad name is reported with its place, the second one as
                // "host.siblings[1]".
                const bool known = siblings.at(i).isString() && listed(sibling, kSiblings);
                if (!known)
                    return fail(path + QStringLiteral("[%1]").arg(i),
                                QStringLiteral("expected \"%1\", \"%2\" or \"%3\"")
                                    .arg(QLatin1String(Host::statusBar), QLatin1String(Host::dialup),
                                         QLatin1String(Host::connectionSettings)));
            }
        } else {
            return fail(path, QStringLiteral("unknown field"));
        }
    }
    return QString();
}

QString readEvents(const QJsonValue &value, std::vector<ProfileEvent> *events)
{
    const QString key = QLatin1String(Top::events);
    const QLatin1String afterMs(Top::afterMs), event(Top::event);
    if (!value.isArray())
        return fail(key, QStringLiteral("expected an array of {\"%1\": N, \"%2\": CODE}").arg(afterMs, event));
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QString path = key + QStringLiteral("[%1]").arg(i);
        if (!array.at(i).isObject())
            return fail(path, QStringLiteral("expected an object"));
        const QJsonObject item = array.at(i).toObject();
        for (auto it = item.begin(); it != item.end(); ++it) {
            // Unknown names are looked for first, so a misspelt key is reported as such and not as
            // a missing afterMs or event.
            if (it.key() != afterMs && it.key() != event)
                return fail(path + QLatin1Char('.') + it.key(), QStringLiteral("unknown field"));
        }
        // Both fields are required: a missing one reads as undefined, which is no integer. Delays
        // start at 0 and end at the 32-bit maximum.
        QString error = checkInteger(item.value(afterMs), path + QLatin1Char('.') + afterMs, 0, kInt32Max);
        if (error.isEmpty())
            error = expectInt32(item.value(event), path + QLatin1Char('.') + event);
        if (!error.isEmpty())
            return error;
        // The checks above make toInt exact here. Items are appended as they pass, so when a later
        // one fails the earlier ones are already in the list; callers must go by the returned
        // text.
        events->push_back({item.value(afterMs).toInt(), item.value(event).toInt()});
    }
    return QString();
}

long resultOf(const QJsonObject &entry)
{
    // A result that is not a number also gives 0. The cast drops a fraction, so 1.7 would read as
    // 1; checkEntry admits whole numbers only.
    return static_cast<long>(entry.value(QLatin1String(Field::result)).toDouble(0));
}

} // namespace Schema
