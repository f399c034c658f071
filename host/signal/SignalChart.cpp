// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalChart.h"

#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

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

constexpr qreal curveWidth = 2.5;

// Far beyond any window: the bands' edges are set once and never move with the window.
constexpr qreal bandsFromMs = 0;
constexpr qreal bandsToMs = 1e14;

}

// The curve on the plot, drawn from its columns; repaints only the part it is asked to.
class CurveItem : public QGraphicsItem
{
public:
    CurveItem(const SignalCurve &curve, const QuantityInfo &info, QGraphicsItem *parent)
        : QGraphicsItem(parent)
        , m_curve(curve)
        , m_info(info)
    {
        // Above the bands and the mark lines, below the mark texts.
        setZValue(9);
        // Drawn into a picture of its own, which a moving window scrolls.
        setCacheMode(ItemCoordinateCache);
        setFlag(ItemUsesExtendedStyleOption);
        m_pen = QPen(curveColour);
        m_pen.setWidthF(curveWidth);
    }

    // The plot and its right end, a column of columnMs a pixel: drawn again whole.
    void setWindow(const QRectF &plot, qint64 toMs, qint64 columnMs)
    {
        if (plot != m_plot)
            prepareGeometryChange();
        m_plot = plot;
        m_toMs = toMs;
        m_columnMs = columnMs;
        update();
    }

    // The window moved on by whole columns: what was drawn moves as many pixels (in the
    // cache), and only the columns that come in are drawn.
    void moveTo(qint64 toMs)
    {
        const qint64 columns = (toMs - m_toMs) / m_columnMs;
        if (columns <= 0 || columns >= m_plot.width() || (toMs - m_toMs) % m_columnMs != 0) {
            setWindow(m_plot, toMs, m_columnMs);
            return;
        }
        m_toMs = toMs;
        scroll(-qreal(columns), 0, m_plot);
    }

    // Repaints from the time on to the plot's right end.
    void repaintFrom(qint64 timeMs)
    {
        const qreal left = xOf(qreal(timeMs)) - curveWidth - 1;
        update(QRectF(QPointF(qMax(left, m_plot.left()), m_plot.top()), m_plot.bottomRight()));
    }

    QRectF boundingRect() const override { return m_plot; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (m_plot.isEmpty())
            return;
        painter->save();
        painter->setClipRect(m_plot, Qt::IntersectClip);
        painter->setPen(m_pen);
        painter->setBrush(Qt::NoBrush);
        // Only the columns under the exposed part, and one either side for the lines into it.
        const QRectF exposed = option->exposedRect.isEmpty() ? m_plot : option->exposedRect;
        const qreal margin = curveWidth + 1;
        const qreal firstMs = timeOf(exposed.left() - margin) - m_curve.columnMs();
        const qreal lastMs = timeOf(exposed.right() + margin) + m_curve.columnMs();
        // A single sample is drawn as a short dash, so it is seen.
        const qreal dash = qMax<qreal>(qMax<qreal>(500, m_plot.width() * m_columnMs / 300.0) / m_columnMs, 1);
        QPolygonF line;
        const auto flush = [&] {
            if (line.size() == 1)
                painter->drawLine(line.first(), line.first() + QPointF(dash, 0));
            else if (line.size() > 1)
                painter->drawPolyline(line);
            line.clear();
        };
        const std::deque<SignalCurve::Column> &columns = m_curve.columns();
        auto it =
            std::lower_bound(columns.begin(), columns.end(), firstMs, [&](const SignalCurve::Column &c, qreal ms) {
                return qreal(c.index + 1) * m_curve.columnMs() < ms;
            });
        for (; it != columns.end() && qreal(it->index) * m_curve.columnMs() <= lastMs; ++it) {
            if (!it->joinsPrevious) {
                flush();
            } else if (line.isEmpty() && it != columns.begin()) {
                line.append(map(std::prev(it)->last));
            }
            for (const QPointF &point : SignalCurve::points(*it))
                line.append(map(point));
        }
        flush();
        painter->restore();
    }

private:
    // Counted from the right end, a column a pixel, so that a window moved by whole columns
    // moves the drawn curve by whole pixels.
    qreal xOf(qreal ms) const { return m_plot.right() - (m_toMs - ms) / qreal(m_columnMs); }
    qreal timeOf(qreal x) const { return m_toMs - (m_plot.right() - x) * qreal(m_columnMs); }
    QPointF map(const QPointF &point) const
    {
        const qreal value = qBound(m_info.axisMin, point.y(), m_info.axisMax);
        return QPointF(xOf(point.x()),
                       m_plot.top() + (m_info.axisMax - value) * m_plot.height() / (m_info.axisMax - m_info.axisMin));
    }

    const SignalCurve &m_curve;
    const QuantityInfo &m_info;
    QPen m_pen;
    QRectF m_plot;
    qint64 m_toMs = 0;
    qint64 m_columnMs = 1;
};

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
    // The white behind the plot from the view's cache, not painted again with every column.
    m_chart->setBackgroundVisible(false);
    m_view->setBackgroundBrush(Qt::white);
    m_view->setCacheMode(QGraphicsView::CacheBackground);
    m_time->setFormat(QStringLiteral("HH:mm:ss"));
    m_time->setTickCount(7);
    m_value->setLabelFormat(QStringLiteral("%d"));
    m_value->setTickCount(6);
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_value, Qt::AlignLeft);

    // The bands from the axis's bottom to its top: poor, fair, good, excellent.
    const double lowers[] = {info.axisMin, info.edges[2], info.edges[1], info.edges[0]};
    const double uppers[] = {info.edges[2], info.edges[1], info.edges[0], info.axisMax};
    const Band bands[] = {Band::Poor, Band::Fair, Band::Good, Band::Excellent};
    for (int i = 0; i < 4; ++i) {
        auto *upper = new QLineSeries(m_chart);
        auto *lower = new QLineSeries(m_chart);
        upper->replace(QVector<QPointF>{{bandsFromMs, uppers[i]}, {bandsToMs, uppers[i]}});
        lower->replace(QVector<QPointF>{{bandsFromMs, lowers[i]}, {bandsToMs, lowers[i]}});
        auto *area = new QAreaSeries(upper, lower);
        area->setName(QLatin1String(bandKey(bands[i])));
        area->setColor(bandColour(bands[i]));
        area->setBorderColor(Qt::transparent);
        m_chart->addSeries(area);
        area->attachAxis(m_time);
        area->attachAxis(m_value);
    }
    // Attaching a series takes its data's range into the axis: the axis keeps its own.
    m_value->setRange(info.axisMin, info.axisMax);

    m_curveItem = new CurveItem(m_curve, info, m_chart);
    // A plot of another width has other columns: drawn again once the layout has settled.
    QObject::connect(
        m_chart, &QChart::plotAreaChanged, m_chart,
        [this](const QRectF &plot) {
            if (m_history && m_history->latest() && plot.width() > 0)
                show(*m_history, m_spanMs, m_lastTo, m_withMarkTexts);
        },
        Qt::QueuedConnection);
}

SignalChart::~SignalChart() = default;

QRect SignalChart::plotArea() const
{
    return m_view->mapFromScene(m_chart->mapToScene(m_chart->plotArea())).boundingRect();
}

void SignalChart::rebuild(const SignalHistory &history, qint64 columnMs)
{
    m_curve.reset(columnMs);
    const qint64 latest = history.latest()->sample.time.toMSecsSinceEpoch();
    const qint64 from = (SignalCurve::columnOf(latest, columnMs) + 1) * columnMs - m_windowMs;
    // Only the entries inside the window, found from its end.
    auto it = history.entries().end();
    while (it != history.entries().begin() && std::prev(it)->sample.time.toMSecsSinceEpoch() >= from)
        --it;
    for (; it != history.entries().end(); ++it)
        m_curve.add(it->sample.time.toMSecsSinceEpoch(), it->sample.value(m_quantity));
}

void SignalChart::show(const SignalHistory &history, qint64 spanMs, const QDateTime &to, bool withMarkTexts)
{
    m_history = &history;
    m_lastTo = to;
    if (!history.latest())
        return;
    // A column a pixel of the plot; the window's right end is the end of the newest sample's
    // column, so the window moves a column at a time.
    const qreal width = qMax<qreal>(1, m_chart->plotArea().width());
    const qint64 columnMs = qMax<qint64>(1, qint64(std::ceil(qreal(spanMs) / width)));
    const qint64 latest = history.latest()->sample.time.toMSecsSinceEpoch();
    const bool fresh = spanMs != m_spanMs || columnMs != m_curve.columnMs() || latest < m_curve.latestMs()
                       || history.entries().front().sample.time.toMSecsSinceEpoch() > m_curve.latestMs();
    qint64 changedFrom = m_curve.isEmpty() ? latest : qint64(m_curve.columns().back().last.x());
    m_spanMs = spanMs;
    // The plot's width in columns: at least the span.
    m_windowMs = qint64(std::ceil(width * qreal(columnMs)));
    if (fresh) {
        rebuild(history, columnMs);
    } else {
        auto it = history.entries().end();
        while (it != history.entries().begin() && std::prev(it)->sample.time.toMSecsSinceEpoch() > m_curve.latestMs())
            --it;
        for (; it != history.entries().end(); ++it)
            m_curve.add(it->sample.time.toMSecsSinceEpoch(), it->sample.value(m_quantity));
    }
    const qint64 toMs = (SignalCurve::columnOf(qMax(latest, to.toMSecsSinceEpoch()), columnMs) + 1) * columnMs;
    const bool moved = fresh || toMs != m_toMs;
    m_toMs = toMs;
    m_curve.dropBefore(fromMs());

    const bool reshaped = m_chart->plotArea() != m_curveItem->boundingRect();
    if (moved || reshaped)
        m_time->setRange(QDateTime::fromMSecsSinceEpoch(fromMs()), QDateTime::fromMSecsSinceEpoch(m_toMs));
    if (fresh || reshaped) {
        m_curveItem->setWindow(m_chart->plotArea(), m_toMs, columnMs);
    } else {
        if (moved)
            m_curveItem->moveTo(m_toMs);
        m_curveItem->repaintFrom(changedFrom);
    }

    // The marks inside the window, placed again only when they or the window changed.
    QVector<QPair<QDateTime, QString>> marks;
    auto it = history.entries().end();
    while (it != history.entries().begin() && std::prev(it)->sample.time.toMSecsSinceEpoch() >= fromMs())
        --it;
    for (; it != history.entries().end(); ++it) {
        if (!it->change.isEmpty())
            marks.append({it->sample.time, withMarkTexts ? it->shownChange : QString()});
    }
    if (moved || reshaped || marks != m_marks || withMarkTexts != m_withMarkTexts)
        placeMarks(marks);
    m_withMarkTexts = withMarkTexts;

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

void SignalChart::placeMarks(const QVector<QPair<QDateTime, QString>> &marks)
{
    const QuantityInfo &info = quantityInfo(m_quantity);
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
}
