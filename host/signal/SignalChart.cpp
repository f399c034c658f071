// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalChart.h"

#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include <algorithm>

namespace {

// Behind the curve, light enough for the curve and the axis texts to stay readable.
QColor bandColour(Band band)
{
    switch (band) {
    case Band::Excellent:
        return QColor(46, 160, 67, 60);
    case Band::Good:
        return QColor(140, 190, 40, 60);
    case Band::Fair:
        return QColor(235, 170, 30, 60);
    case Band::Poor:
        return QColor(215, 60, 50, 60);
    case Band::Unknown:
        break;
    }
    return Qt::transparent;
}

const QColor curveColour(20, 80, 200);

const QColor markColour(90, 90, 90);

}

SignalChart::SignalChart(Quantity quantity, QWidget *parent)
    : m_quantity(quantity)
    , m_chart(new QChart)
    , m_view(new QChartView(m_chart, parent))
    , m_time(new QDateTimeAxis)
    , m_value(new QValueAxis)
{
    const QuantityInfo &info = quantityInfo(quantity);
    m_view->setObjectName(QStringLiteral("SignalView_chart_%1").arg(QLatin1String(info.key)));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(150);
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart->setBackgroundRoundness(0);
    m_time->setFormat(QStringLiteral("HH:mm:ss"));
    m_time->setTickCount(7);
    m_value->setLabelFormat(QStringLiteral("%d"));
    m_value->setTickCount(6);
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_value, Qt::AlignLeft);
    m_value->setRange(info.axisMin, info.axisMax);

    // The bands from the axis's bottom to its top: poor, fair, good, excellent.
    const double lowers[] = {info.axisMin, info.edges[2], info.edges[1], info.edges[0]};
    const double uppers[] = {info.edges[2], info.edges[1], info.edges[0], info.axisMax};
    const Band bands[] = {Band::Poor, Band::Fair, Band::Good, Band::Excellent};
    for (int i = 0; i < 4; ++i) {
        auto *upper = new QLineSeries(m_chart);
        auto *lower = new QLineSeries(m_chart);
        upper->setProperty("edge", uppers[i]);
        lower->setProperty("edge", lowers[i]);
        auto *area = new QAreaSeries(upper, lower);
        area->setName(QLatin1String(bandKey(bands[i])));
        area->setColor(bandColour(bands[i]));
        area->setBorderColor(Qt::transparent);
        m_chart->addSeries(area);
        area->attachAxis(m_time);
        area->attachAxis(m_value);
        m_bandEdges << upper << lower;
    }
}

SignalChart::~SignalChart() = default;

QRect SignalChart::plotArea() const
{
    return m_view->mapFromScene(m_chart->mapToScene(m_chart->plotArea())).boundingRect();
}

QLineSeries *SignalChart::segment(int index)
{
    while (m_segments.size() <= index) {
        auto *series = new QLineSeries;
        series->setName(QStringLiteral("curve"));
        QPen pen(curveColour);
        pen.setWidthF(2.5);
        series->setPen(pen);
        m_chart->addSeries(series);
        series->attachAxis(m_time);
        series->attachAxis(m_value);
        m_segments.append(series);
        // Attaching a series takes its data's range into the axis: the axis keeps its own.
        const QuantityInfo &info = quantityInfo(m_quantity);
        m_value->setRange(info.axisMin, info.axisMax);
    }
    return m_segments.at(index);
}

void SignalChart::show(const SignalHistory &history, const QDateTime &from, const QDateTime &to, bool withMarkTexts)
{
    const qreal left = qreal(from.toMSecsSinceEpoch());
    const qreal right = qreal(to.toMSecsSinceEpoch());
    m_time->setRange(from.toLocalTime(), to.toLocalTime());
    for (QLineSeries *edge : qAsConst(m_bandEdges)) {
        const qreal y = edge->property("edge").toReal();
        edge->replace(QVector<QPointF>{{left, y}, {right, y}});
    }

    // The curve in runs of known values: a gap is drawn as a gap, not as a line across it.
    QVector<QVector<QPointF>> runs(1);
    QVector<QPair<QDateTime, QString>> marks;
    const QuantityInfo &info = quantityInfo(m_quantity);
    for (const SignalEntry &entry : history.entries()) {
        if (entry.sample.time < from)
            continue;
        if (!entry.change.isEmpty())
            marks.append({entry.sample.time, withMarkTexts ? entry.shownChange : QString()});
        const std::optional<double> value = entry.sample.value(m_quantity);
        if (!value) {
            if (!runs.last().isEmpty())
                runs.append(QVector<QPointF>());
            continue;
        }
        const double shown = qBound(info.axisMin, *value, info.axisMax);
        runs.last().append(QPointF(qreal(entry.sample.time.toMSecsSinceEpoch()), shown));
    }
    if (runs.last().isEmpty() && runs.size() > 1)
        runs.removeLast();
    for (int i = 0; i < runs.size(); ++i) {
        // A single sample is drawn as a short dash, so it is seen.
        if (runs[i].size() == 1)
            runs[i].append(runs[i].first() + QPointF(qMax<qreal>(500, (right - left) / 300), 0));
        segment(i)->replace(runs[i]);
    }
    for (int i = runs.size(); i < m_segments.size(); ++i)
        m_segments[i]->clear();

    while (m_markLines.size() < marks.size()) {
        auto *line = new QLineSeries;
        line->setName(QStringLiteral("mark"));
        QPen pen(markColour);
        pen.setStyle(Qt::DashLine);
        pen.setWidthF(1.5);
        line->setPen(pen);
        m_chart->addSeries(line);
        line->attachAxis(m_time);
        line->attachAxis(m_value);
        m_value->setRange(info.axisMin, info.axisMax);
        m_markLines.append(line);
        auto *text = new QGraphicsSimpleTextItem(m_chart);
        text->setBrush(markColour);
        text->setZValue(10);
        m_markTexts.append(text);
    }
    // Each text beside its line at the top of the plot (left of it where the plot ends), in the
    // first row where it covers no other text.
    QVector<QRectF> placed;
    const QRectF plot = m_chart->plotArea();
    for (int i = 0; i < m_markLines.size(); ++i) {
        if (i >= marks.size()) {
            m_markLines[i]->clear();
            m_markTexts[i]->hide();
            continue;
        }
        const qreal x = qreal(marks[i].first.toMSecsSinceEpoch());
        m_markLines[i]->replace(QVector<QPointF>{{x, info.axisMin}, {x, info.axisMax}});
        // A text longer than the plot is cut, whole in its tooltip (and in the view's list).
        const QFontMetricsF metrics(m_markTexts[i]->font());
        m_markTexts[i]->setText(metrics.elidedText(marks[i].second, Qt::ElideRight, plot.width() - 6));
        m_markTexts[i]->setToolTip(marks[i].second);
        m_markTexts[i]->setVisible(!marks[i].second.isEmpty());
        if (marks[i].second.isEmpty())
            continue;
        const QPointF top = m_chart->mapToPosition(QPointF(x, info.axisMax), m_markLines[i]);
        const QSizeF size = m_markTexts[i]->boundingRect().size();
        qreal left = top.x() + 3 + size.width() <= plot.right() ? top.x() + 3 : top.x() - 3 - size.width();
        left = qMax(left, plot.left() + 2);
        QRectF box(QPointF(left, top.y() + 2), size);
        while (box.bottom() < plot.bottom()
               && std::any_of(placed.begin(), placed.end(), [&](const QRectF &other) { return other.intersects(box); }))
            box.translate(0, size.height());
        placed.append(box);
        m_markTexts[i]->setPos(box.topLeft());
    }
    m_marks = marks;
    // Qt Charts cuts a label to "..." when the labels stand closer than their height: as many
    // steps as the plot has room for, at least its two ends.
    const qreal labelHeight = QFontMetricsF(m_value->labelsFont()).height() + 8;
    const int ticks = m_chart->plotArea().height() >= 5 * labelHeight ? 6 : 2;
    if (m_value->tickCount() != ticks)
        m_value->setTickCount(ticks);
    const qreal labelWidth = QFontMetricsF(m_time->labelsFont()).horizontalAdvance(QStringLiteral("88:88:88")) + 16;
    const int timeTicks = qBound(2, int(m_chart->plotArea().width() / labelWidth) + 1, 7);
    if (m_time->tickCount() != timeTicks)
        m_time->setTickCount(timeTicks);
}
