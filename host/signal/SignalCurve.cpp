// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalCurve.h"

#include <algorithm>
#include <array>

// Thins samples to at most four points per column of time, so drawing costs follow the plot's
// width. After reset() sets the column width, add() takes samples in time order and extends the
// newest column or opens another. dropBefore() trims the oldest.
qint64 SignalCurve::columnOf(qint64 timeMs, qint64 columnMs)
{
    // Rounds down before the epoch too: -1 ms in 10 ms columns gives column -1, not 0.
    return timeMs >= 0 ? timeMs / columnMs : -((-timeMs + columnMs - 1) / columnMs);
}

void SignalCurve::reset(qint64 columnMs)
{
    m_columnMs = std::max<qint64>(1, columnMs);
    m_latestMs = -1;
    m_broken = true;
    m_columns.clear();
}

void SignalCurve::add(qint64 timeMs, std::optional<double> value)
{
    // Set for a missing value too, so SignalChart::show() does not add that sample again.
    m_latestMs = timeMs;
    if (!value) {
        m_broken = true;
        return;
    }
    const QPointF point(qreal(timeMs), *value);
    const qint64 index = columnOf(timeMs, m_columnMs);
    if (m_columns.empty() || m_columns.back().index != index) {
        Column column;
        column.index = index;
        column.first = column.low = column.high = column.last = point;
        column.joinsPrevious = !m_broken && !m_columns.empty();
        m_columns.push_back(column);
    } else {
        Column &column = m_columns.back();
        if (*value < column.low.y())
            column.low = point;
        if (*value > column.high.y())
            column.high = point;
        column.last = point;
    }
    m_broken = false;
}

void SignalCurve::dropBefore(qint64 timeMs)
{
    // A column goes once its end is reached: with 10 ms columns, column 4 at 50, not 49.
    while (!m_columns.empty() && (m_columns.front().index + 1) * m_columnMs <= timeMs) {
        m_columns.pop_front();
        // The line from a dropped column is not drawn.
        if (!m_columns.empty())
            m_columns.front().joinsPrevious = false;
    }
}

QVector<QPointF> SignalCurve::points(const Column &column)
{
    std::array<QPointF, 4> all{column.first, column.low, column.high, column.last};
    // The low may come before or after the high; at equal times the stable sort keeps first ahead
    // of last.
    std::stable_sort(all.begin(), all.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QVector<QPointF> out;
    out.reserve(4);
    for (const QPointF &point : all) {
        if (out.isEmpty() || out.last() != point)
            out.append(point);
    }
    return out;
}
