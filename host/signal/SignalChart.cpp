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

// The bands reach this far either side of the window, so they are set again only once a day;
// no further, as the painter draws nothing of a polygon whose corners lie millions of pixels
// away.
constexpr qint64 bandsReachMs = 24 * 3600 * 1000;
// Drawings again, after a sample, for plot sizes the layout settles through.
constexpr int maxReshows = 3;

// The words of a text in lines no wider than width; a word wider than that is cut.
QString wrapped(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        lines.append(metrics.elidedText(line, Qt::ElideRight, width));
        line = word;
    }
    if (!line.isEmpty())
        lines.append(metrics.elidedText(line, Qt::ElideRight, width));
    return lines.join(QLatin1Char('\n'));
}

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
        upper->replace(QVector<QPointF>{{0, uppers[i]}, {1, uppers[i]}});
        lower->replace(QVector<QPointF>{{0, lowers[i]}, {1, lowers[i]}});
        auto *area = new QAreaSeries(upper, lower);
        area->setName(QLatin1String(bandKey(bands[i])));
        area->setColor(bandColour(bands[i]));
        area->setBorderColor(Qt::transparent);
        m_chart->addSeries(area);
        area->attachAxis(m_time);
        area->attachAxis(m_value);
        m_bands.append(area);
    }
    // Attaching a series takes its data's range into the axis: the axis keeps its own.
    m_value->setRange(info.axisMin, info.axisMax);

    m_curveItem = new CurveItem(m_curve, info, m_chart);
    m_note = new QGraphicsSimpleTextItem(m_chart);
    m_note->setBrush(markColour);
    m_note->setZValue(10);
    m_note->hide();
    keepTicksRoom();
    // A plot of another width has other columns: drawn again once the layout has settled.
    QObject::connect(
        m_chart, &QChart::plotAreaChanged, m_chart,
        [this](const QRectF &plot) {
            placeNote();
            if (m_history && m_history->latest() && plot.width() > 0 && m_reshows < maxReshows) {
                const int reshows = m_reshows + 1;
                show(*m_history, m_spanMs, m_lastTo, m_withMarkTexts);
                m_reshows = reshows;
            }
        },
        Qt::QueuedConnection);
}

SignalChart::~SignalChart() = default;

void SignalChart::keepTicksRoom()
{
    // Tall enough for the value axis's six ticks whatever the texts across the plot: the
    // plot's least and, beside it, the time axis's labels and the chart's margins. Reckoned
    // from the fonts alone, so that no layout under way feeds back into it.
    const qreal labelHeight = QFontMetricsF(m_value->labelsFont()).height() + 8;
    const qreal besidePlot = 4 * QFontMetricsF(m_time->labelsFont()).height() + 10;
    m_view->setMinimumHeight(qMax(150, int(std::ceil(besidePlot + 5 * labelHeight))));
}

void SignalChart::setNote(const QString &text)
{
    if (m_note->toolTip() == text)
        return;
    m_note->setToolTip(text);
    placeNote();
}

QString SignalChart::note() const
{
    return m_note->toolTip();
}

void SignalChart::placeNote()
{
    const QString text = m_note->toolTip();
    m_note->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    const QRectF plot = m_chart->plotArea();
    m_note->setText(wrapped(text, QFontMetricsF(m_note->font()), plot.width() - 8));
    const QSizeF size = m_note->boundingRect().size();
    m_note->setPos(plot.center() - QPointF(size.width() / 2, size.height() / 2));
}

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
    m_reshows = 0;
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

    if (fromMs() < m_bandsFromMs || m_toMs > m_bandsToMs) {
        m_bandsFromMs = fromMs() - bandsReachMs;
        m_bandsToMs = m_toMs + bandsReachMs;
        for (QAreaSeries *band : std::as_const(m_bands)) {
            for (QLineSeries *edge : {band->upperSeries(), band->lowerSeries()}) {
                const qreal value = edge->at(0).y();
                edge->replace(QVector<QPointF>{{qreal(m_bandsFromMs), value}, {qreal(m_bandsToMs), value}});
            }
        }
        // Replacing a series's data takes it into the axis: the axis keeps its own.
        const QuantityInfo &info = quantityInfo(m_quantity);
        m_value->setRange(info.axisMin, info.axisMax);
    }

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
    else if (withMarkTexts && !marks.isEmpty())
        placeMarkTexts(); // the curve under them may have changed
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
    for (int i = 0; i < m_markLines.size(); ++i) {
        if (i >= marks.size()) {
            m_markLines[i]->clear();
            continue;
        }
        const qreal x = qreal(marks[i].first.toMSecsSinceEpoch());
        m_markLines[i]->replace(QVector<QPointF>{{x, info.axisMin}, {x, info.axisMax}});
        m_markTexts[i]->setToolTip(marks[i].second);
    }
    m_marks = marks;
    placeMarkTexts();
}

bool SignalChart::curveCrosses(const QRectF &box) const
{
    const QuantityInfo &info = quantityInfo(m_quantity);
    const QRectF plot = m_chart->plotArea();
    const qint64 columnMs = qMax<qint64>(1, m_curve.columnMs());
    const auto yOf = [&](qreal value) {
        return plot.top()
               + (info.axisMax - qBound(info.axisMin, value, info.axisMax)) * plot.height()
                     / (info.axisMax - info.axisMin);
    };
    // With the pen's width and a pixel of antialiasing around it.
    const qreal margin = curveWidth / 2 + 1;
    const qreal firstMs = m_toMs - (plot.right() - box.left() + margin) * columnMs - columnMs;
    const qreal lastMs = m_toMs - (plot.right() - box.right() - margin) * columnMs + columnMs;
    const SignalCurve::Column *previous = nullptr;
    for (const SignalCurve::Column &column : m_curve.columns()) {
        const qreal startMs = qreal(column.index) * columnMs;
        if (startMs > lastMs)
            break;
        if (startMs + columnMs >= firstMs) {
            qreal top = yOf(column.high.y());
            qreal bottom = yOf(column.low.y());
            // The line into it from the column before.
            if (column.joinsPrevious && previous) {
                top = qMin(top, yOf(previous->last.y()));
                bottom = qMax(bottom, yOf(previous->last.y()));
            }
            if (top - margin < box.bottom() && bottom + margin > box.top())
                return true;
        }
        previous = &column;
    }
    return false;
}

void SignalChart::placeMarkTexts()
{
    const QuantityInfo &info = quantityInfo(m_quantity);
    // Each text beside its line (left of it where the plot ends), in lines as wide as the plot
    // allows, at the first height down the plot where it covers neither the curve nor another
    // text; where every height covers the curve, the first that covers no other text.
    QVector<QRectF> placed;
    const QRectF plot = m_chart->plotArea();
    for (int i = 0; i < m_markTexts.size(); ++i) {
        QGraphicsSimpleTextItem *text = m_markTexts[i];
        const QString whole = i < m_marks.size() ? m_marks[i].second : QString();
        text->setVisible(!whole.isEmpty());
        if (whole.isEmpty())
            continue;
        const QFontMetricsF metrics(text->font());
        const qreal x = qreal(m_marks[i].first.toMSecsSinceEpoch());
        const QPointF top = m_chart->mapToPosition(QPointF(x, info.axisMax), m_markLines[i]);
        // As wide as the wider side of the line, so the text keeps clear of it, unless that
        // side is too narrow for a few words.
        const qreal side = qMax(plot.right() - top.x(), top.x() - plot.left()) - 6;
        const QString lines = wrapped(whole, metrics, side >= plot.width() / 3 ? side : plot.width() - 8);
        if (text->text() != lines)
            text->setText(lines);
        const QSizeF size = text->boundingRect().size();
        QVector<qreal> lefts;
        if (top.x() + 3 + size.width() <= plot.right())
            lefts.append(top.x() + 3);
        if (top.x() - 3 - size.width() >= plot.left())
            lefts.append(top.x() - 3 - size.width());
        if (lefts.isEmpty())
            lefts.append(qMax(plot.left() + 2, plot.right() - 2 - size.width()));
        const auto coversText = [&](const QRectF &box) {
            return std::any_of(placed.begin(), placed.end(),
                               [&](const QRectF &other) { return other.intersects(box); });
        };
        std::optional<QRectF> chosen;
        std::optional<QRectF> besideTexts;
        const qreal step = qMax<qreal>(2, metrics.height() / 2);
        for (qreal y = plot.top() + 2; !chosen && y + size.height() <= plot.bottom() - 1; y += step) {
            for (const qreal left : std::as_const(lefts)) {
                const QRectF box(QPointF(left, y), size);
                if (coversText(box))
                    continue;
                if (!besideTexts)
                    besideTexts = box;
                if (!curveCrosses(box)) {
                    chosen = box;
                    break;
                }
            }
        }
        const QRectF box = chosen        ? *chosen
                           : besideTexts ? *besideTexts
                                         : QRectF(QPointF(lefts.first(), plot.top() + 2), size);
        placed.append(box);
        if (text->pos() != box.topLeft())
            text->setPos(box.topLeft());
    }
}
