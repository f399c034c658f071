// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Answer.h"

#include "ValueCatalogue.h"

#include <QJsonArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Zemo {

namespace {

using Schema::FieldKind;
using Schema::FieldLayout;

// Adds the NUL only when there is room: for size 24, a 15-byte text gets its NUL at index 15, and
// the bytes after it keep the caller's contents. The cut counts UTF-8 bytes, so it can fall inside
// a multi-byte character.
void writeText(const QByteArray &bytes, char *dest, int size)
{
    // A text that fills the field is left without its NUL, as a faulty device does.
    const int n = std::min(int(bytes.size()), size);
    std::memcpy(dest, bytes.constData(), size_t(n));
    if (n < size)
        dest[n] = '\0';
}

template <typename T>
void writeNumber(double value, void *dest)
{
    // Going through qint64 drops any fraction toward zero before the value is narrowed to T. The
    // memcpy then copes with a destination of any alignment.
    const T number = static_cast<T>(static_cast<qint64>(value));
    std::memcpy(dest, &number, sizeof number);
}

template <typename T>
void writeNumber(const QJsonValue &value, void *dest)
{
    writeNumber<T>(value.toDouble(), dest);
}

} // namespace

bool Answer::has(const char *field) const
{
    return m_entry.contains(QLatin1String(field));
}

QJsonValue Answer::value(const char *field) const
{
    return m_entry.value(QLatin1String(field));
}

void Answer::put(const char *field, void *dest) const
{
    const FieldLayout *layout = m_layout.field(QLatin1String(field));
    // A misspelt field name stops a debug build here; in a release build the check below makes the
    // call write nothing.
    Q_ASSERT_X(layout, "Answer::put", field);
    if (!layout || !dest || !has(field))
        return;
    const QJsonValue v = value(field);
    // In the record's unit (tenths for the library's own dB values).
    const double number = layout->value ? Schema::toRecord(*layout->value, v.toDouble()) : v.toDouble();
    switch (layout->kind) {
    case FieldKind::Int32:
        writeNumber<qint32>(number, dest);
        break;
    case FieldKind::Int16:
        writeNumber<qint16>(number, dest);
        break;
    case FieldKind::UInt32:
        writeNumber<quint32>(number, dest);
        break;
    case FieldKind::UInt64:
        writeNumber<quint64>(number, dest);
        break;
    case FieldKind::UInt8:
        writeNumber<quint8>(number, dest);
        break;
    case FieldKind::Text:
        writeText(v.toString().toUtf8(), static_cast<char *>(dest), layout->size);
        break;
    default:
        Q_ASSERT_X(false, "Answer::put", field);
        break;
    }
}

void Answer::putText(const char *field, char *dest, int capacity) const
{
    const FieldLayout *layout = m_layout.field(QLatin1String(field));
    Q_ASSERT_X(layout && layout->kind == FieldKind::Text, "Answer::putText", field);
    if (!layout || !dest || !has(field))
        return;
    // The caller's buffer may be smaller or larger than the declared field, so the lesser size
    // wins.
    const int size = std::min(capacity, layout->size);
    if (size > 0)
        writeText(value(field).toString().toUtf8(), dest, size);
}

// Positions matter: a null destination skips its value but still counts, so [5, 6, 7] with a null
// second pointer puts 5 in the first and 7 in the third. Destinations beyond the end of the array
// keep their contents.
void Answer::putInts(const char *field, std::initializer_list<int *> dests) const
{
    const QJsonArray values = value(field).toArray();
    int i = 0;
    for (int *dest : dests) {
        if (dest && i < values.size())
            writeNumber<qint32>(values.at(i), dest);
        ++i;
    }
}

// With {"1": [3, 20], "2": 5}, storage 1 fills the first two destinations, storage 2 writes 5 to
// the first one alone, and storage 3 returns false. A listed storage returns true even when its
// array is shorter than the list of destinations.
bool Answer::putStorage(const char *field, int storage, std::initializer_list<int *> dests) const
{
    const QJsonValue v = value(field).toObject().value(QString::number(storage));
    if (v.isUndefined())
        return false;
    if (v.isArray()) {
        const QJsonArray values = v.toArray();
        int i = 0;
        for (int *dest : dests) {
            if (dest && i < values.size())
                writeNumber<qint32>(values.at(i), dest);
            ++i;
        }
    } else if (dests.size() > 0 && *dests.begin()) {
        writeNumber<qint32>(v, *dests.begin());
    }
    return true;
}

void Answer::putUtf16(const char *field, unsigned short *dest, int capacity) const
{
    if (!dest || capacity <= 0 || !has(field))
        return;
    const QString text = value(field).toString();
    // One unit is kept back for the zero: a capacity of 50 takes at most 49 units of text.
    const int units = std::min(int(text.size()), capacity - 1);
    std::memcpy(dest, text.utf16(), size_t(units) * sizeof(unsigned short));
    dest[units] = 0;
}

} // namespace Zemo
