// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>
#include <QVector>

#include <deque>
#include <optional>

// One quantity's curve reduced to what the pixel columns of its plot can show: per column of
// columnMs the first, the lowest, the highest and the last known sample, in time order. A line
// through them covers the pixels a line through every sample covers (within a column a line
// between two samples stays between the column's lowest and highest), so however long the
// span, a curve costs at most four points a pixel column to draw and one to update.
// Points are (ms since the epoch, value).
class SignalCurve
{
public:
    struct Column
    {
        qint64 index = 0; // time / columnMs
        QPointF first, low, high, last;
        bool joinsPrevious = false; // the line comes from the column before, no unknown between
    };

    // Empties the curve for columns of columnMs (at least 1).
    void reset(qint64 columnMs);
    qint64 columnMs() const { return m_columnMs; }

    // The next sample, later than every one before; an unknown value breaks the line.
    void add(qint64 timeMs, std::optional<double> value);
    // Drops the columns that end at or before timeMs.
    void dropBefore(qint64 timeMs);

    const std::deque<Column> &columns() const { return m_columns; }
    bool isEmpty() const { return m_columns.empty(); }
    // The time of the latest sample added, known or not; -1 before the first.
    qint64 latestMs() const { return m_latestMs; }

    // The column a time falls in (counted down before the epoch, not towards zero).
    static qint64 columnOf(qint64 timeMs, qint64 columnMs);
    // The points to draw of a column, in time order, each once.
    static QVector<QPointF> points(const Column &column);

private:
    qint64 m_columnMs = 1;
    qint64 m_latestMs = -1;
    bool m_broken = true; // an unknown value (or nothing) since the last known one
    std::deque<Column> m_columns;
};
