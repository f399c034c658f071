// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalHistory.h"

#include "Charts.h"

#include <QVector>

class QGraphicsSimpleTextItem;
class QWidget;

// One quantity's curve over the shown window, its quality bands behind it and the change
// marks across it.
class SignalChart
{
public:
    SignalChart(Quantity quantity, QWidget *parent);
    ~SignalChart();

    Quantity quantity() const { return m_quantity; }
    QChartView *view() const { return m_view; }
    QChart *chart() const { return m_chart; }

    // Draws the history's samples from `from` to `to`; the marks get their texts when
    // withMarkTexts (the top chart only, so the texts are not repeated down the stack).
    void show(const SignalHistory &history, const QDateTime &from, const QDateTime &to, bool withMarkTexts);

    // The marks drawn now: their times and texts (empty without texts).
    QVector<QPair<QDateTime, QString>> marks() const { return m_marks; }
    // The plot area in the view's coordinates.
    QRect plotArea() const;

private:
    QLineSeries *segment(int index);

    Quantity m_quantity;
    QChart *m_chart;
    QChartView *m_view;
    QDateTimeAxis *m_time;
    QValueAxis *m_value;
    QVector<QLineSeries *> m_bandEdges; // upper and lower edge of each band
    QVector<QLineSeries *> m_segments;  // the curve, broken where a value is unknown
    QVector<QLineSeries *> m_markLines;
    QVector<QGraphicsSimpleTextItem *> m_markTexts;
    QVector<QPair<QDateTime, QString>> m_marks;
};
