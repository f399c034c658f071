// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalCsv.h"

#include <QStringList>

namespace {

// Quotes only text holding a comma, a double quote or a line feed, and doubles the quotes inside:
// a"b becomes "a""b".
QString field(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Joins the fields as they are, so free text must have gone through field() before.
QByteArray line(const QStringList &fields)
{
    return fields.join(QLatin1Char(',')).toUtf8() + '\n';
}

}

QByteArray SignalCsv::header()
{
    QStringList fields{QStringLiteral("time"), QStringLiteral("technology"), QStringLiteral("cell"),
                       QStringLiteral("area")};
    // Every quantity gets its two columns whatever the technology; row() walks the same indices,
    // so the two loops must change together.
    for (int i = 0; i < quantityCount; ++i) {
        const QuantityInfo &info = quantityInfo(Quantity(i));
        fields.append(QStringLiteral("%1_%2").arg(QLatin1String(info.key), QString::fromLatin1(info.unit).toLower()));
        fields.append(QStringLiteral("%1_band").arg(QLatin1String(info.key)));
    }
    fields.append(QStringLiteral("change"));
    return line(fields);
}

QByteArray SignalCsv::row(const SignalEntry &entry)
{
    const SignalSample &sample = entry.sample;
    QStringList fields{sample.time.toUTC().toString(Qt::ISODateWithMs), technologyName(sample.technology),
                       field(sample.cell), field(sample.area)};
    const QVector<Quantity> present = quantitiesOf(sample.technology);
    for (int i = 0; i < quantityCount; ++i) {
        const Quantity quantity = Quantity(i);
        // Two empty cells hold the place, so that the later values stay under their own headers.
        if (!present.contains(quantity)) {
            fields << QString() << QString();
            continue;
        }
        const std::optional<double> value = sample.value(quantity);
        // A missing value still goes to bandOf(), so the band cell is filled while the value cell
        // stays empty.
        fields << (value ? valueText(quantity, *value) : QString()) << QLatin1String(bandKey(bandOf(quantity, value)));
    }
    fields.append(field(entry.change));
    return line(fields);
}
