// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalCurve.h"
#include "SignalHistory.h"

#include "Charts.h"

#include <QVector>

class QGraphicsSimpleTextItem;
class QWidget;
class CurveItem;

// One quantity's curve over the shown window, its quality bands behind it and the change
// marks across it. The curve is drawn from its pixel columns (SignalCurve), and the window
// moves a whole column at a time: a sample that leaves the window where it was repaints the
// newest columns only.
class SignalChart
{
public:
    SignalChart(Quantity quantity, QWidget *parent);
    ~SignalChart();

    Quantity quantity() const { return m_quantity; }
    QChartView *view() const { return m_view; }
    QChart *chart() const { return m_chart; }

    // Draws the history's samples of the last spanMs up to `to` (the latest sample); the marks
    // get their texts when withMarkTexts (the top chart only, so the texts are not repeated
    // down the stack).
    void show(const SignalHistory &history, qint64 spanMs, const QDateTime &to, bool withMarkTexts);

    // A line in the middle of the plot, such as why it stays empty; empty for none.
    void setNote(const QString &text);
    QString note() const;

    // The marks drawn now: their times and texts (empty without texts).
    QVector<QPair<QDateTime, QString>> marks() const { return m_marks; }
    // The plot area in the view's coordinates.
    QRect plotArea() const;

    // The time axis's ends in ms since the epoch.
    qint64 fromMs() const { return m_toMs - m_windowMs; }
    qint64 toMs() const { return m_toMs; }
    // How long a pixel column of the plot is.
    qint64 columnMs() const { return m_curve.columnMs(); }

private:
    void rebuild(const SignalHistory &history, qint64 columnMs);
    void placeMarks(const QVector<QPair<QDateTime, QString>> &marks);
    void placeMarkTexts();
    void placeNote();
    void keepTicksRoom();
    // Whether the curve runs through the box (in chart coordinates).
    bool curveCrosses(const QRectF &box) const;

    Quantity m_quantity;
    QChart *m_chart;
    QChartView *m_view;
    QDateTimeAxis *m_time;
    QValueAxis *m_value;
    SignalCurve m_curve;
    CurveItem *m_curveItem;
    qint64 m_spanMs = 0;
    qint64 m_toMs = 0;
    qint64 m_windowMs = 0; // the plot's width in time: the span, up to a column more
    bool m_withMarkTexts = false;
    // Drawings again for a new plot size since the last show(): a size that the drawing itself
    // changes (axis texts, wrapped marks) would otherwise have the two chase each other forever.
    int m_reshows = 0;
    // What the last show() drew, for drawing it again when the plot changes its size.
    const SignalHistory *m_history = nullptr;
    QDateTime m_lastTo;
    QVector<QLineSeries *> m_markLines;
    QVector<QGraphicsSimpleTextItem *> m_markTexts;
    QVector<QPair<QDateTime, QString>> m_marks;
    QVector<QAreaSeries *> m_bands;
    qint64 m_bandsFromMs = 0;
    qint64 m_bandsToMs = -1;
    QGraphicsSimpleTextItem *m_note = nullptr;
};
