// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A signal chart on the offscreen platform, drawn from a fixed history: the curve reduced to
// its pixel columns shows the same extremes, column by column, as a line through every
// sample; and a sample that stays inside the newest column leaves the rest of the plot as it
// was.

#include <SignalChart.h>
#include <SignalHistory.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <cmath>

namespace {

constexpr qint64 spanMs = 30 * 60 * 1000;

// The curve's blue as SignalChart draws it, where the line covers most of the pixel.
bool isCurvePixel(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 90 && qGreen(pixel) < 130;
}

// Per pixel column the topmost and the bottommost curve pixel; (-1, -1) where there is none.
QVector<QPair<int, int>> columnExtremes(const QImage &image)
{
    QVector<QPair<int, int>> out(image.width(), {-1, -1});
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!isCurvePixel(image.pixel(x, y)))
                continue;
            if (out[x].first < 0)
                out[x].first = y;
            out[x].second = y;
        }
    }
    return out;
}

// Empty when each picture's extremes are the other's within a pixel either way, column by
// column: antialiasing and the pen's joins may move an edge by a pixel, a lost sample moves it
// by many. The columns at either end, where the line is cut, are left out.
QString sameExtremes(const QImage &expected, const QImage &actual)
{
    if (expected.size() != actual.size())
        return QStringLiteral("sizes differ");
    const QVector<QPair<int, int>> want = columnExtremes(expected);
    const QVector<QPair<int, int>> got = columnExtremes(actual);
    const auto near = [](const QVector<QPair<int, int>> &extremes, int x) {
        QPair<int, int> out{-1, -1};
        for (int i = qMax(0, x - 1); i <= qMin(int(extremes.size()) - 1, x + 1); ++i) {
            if (extremes[i].first < 0)
                continue;
            out.first = out.first < 0 ? extremes[i].first : qMin(out.first, extremes[i].first);
            out.second = qMax(out.second, extremes[i].second);
        }
        return out;
    };
    for (int x = 2; x < expected.width() - 2; ++x) {
        for (const auto &[one, other] : {std::make_pair(want, got), std::make_pair(got, want)}) {
            if (one[x].first < 0)
                continue;
            const QPair<int, int> around = near(other, x);
            if (around.first < 0 || one[x].first < around.first - 1 || one[x].second > around.second + 1)
                return QStringLiteral("column %1: expected %2..%3, drawn %4..%5")
                    .arg(x)
                    .arg(want[x].first)
                    .arg(want[x].second)
                    .arg(got[x].first)
                    .arg(got[x].second);
        }
    }
    return QString();
}

SignalSample sampleAt(const QDateTime &time, std::optional<double> rsrp)
{
    SignalSample sample;
    sample.time = time;
    sample.technology = Technology::Lte;
    sample.setValue(Quantity::Rsrp, rsrp);
    return sample;
}

// Half an hour, a sample a second: a slow wave with a quick ripple, spikes up and down at odd
// times, a stretch of unknown values and a single known sample inside it.
SignalHistory fixedHistory(const QDateTime &start)
{
    SignalHistory history;
    for (int second = 0; second <= 30 * 60; ++second) {
        std::optional<double> value = -95 + 12 * std::sin(second / 70.0) + 4 * std::sin(second * 1.7);
        if (second % 97 == 13)
            value = -62;
        if (second % 131 == 50)
            value = -128;
        if (second >= 900 && second < 960 && second != 930)
            value.reset();
        history.add(sampleAt(start.addSecs(second), value));
    }
    return history;
}

// The same curve as a line through every sample of the window, drawn as the chart draws its
// line: the pen, the axes' mapping, a gap where a value is unknown, a lone sample a dash.
// The chart's scene as it paints it, in scene coordinates.
QImage scenePicture(const SignalChart &chart)
{
    QGraphicsScene *scene = chart.chart()->scene();
    QImage image(scene->sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene->render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// The plot in scene coordinates.
QRectF scenePlot(const SignalChart &chart)
{
    return chart.chart()->mapToScene(chart.chart()->plotArea()).boundingRect();
}

QImage fullCurve(const SignalHistory &history, const SignalChart &chart, const QSize &size)
{
    const QRectF plot = scenePlot(chart);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(20, 80, 200));
    pen.setWidthF(2.5);
    painter.setPen(pen);
    const QuantityInfo &info = quantityInfo(Quantity::Rsrp);
    const qreal from = chart.fromMs(), to = chart.toMs();
    const auto map = [&](qreal ms, double value) {
        return plot.topLeft()
               + QPointF((ms - from) * plot.width() / (to - from),
                         (info.axisMax - value) * plot.height() / (info.axisMax - info.axisMin));
    };
    const qreal dash = map(from + qMax<qreal>(500, (to - from) / 300), 0).x() - map(from, 0).x();
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() == 1)
            painter.drawLine(line.first(), line.first() + QPointF(qMax<qreal>(dash, 1), 0));
        else if (line.size() > 1)
            painter.drawPolyline(line);
        line.clear();
    };
    for (const SignalEntry &entry : history.entries()) {
        const qint64 ms = entry.sample.time.toMSecsSinceEpoch();
        if (ms < from)
            continue;
        const std::optional<double> value = entry.sample.value(Quantity::Rsrp);
        if (!value) {
            flush();
            continue;
        }
        line.append(map(ms, qBound(info.axisMin, *value, info.axisMax)));
    }
    flush();
    return image;
}

} // namespace

class tst_SignalChart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reducedCurveKeepsTheExtremes_data();
    void reducedCurveKeepsTheExtremes();
    void sampleInsideTheNewestColumnKeepsThePlot();

private:
    QImage plotPicture();

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<SignalChart> m_chart;
};

void tst_SignalChart::init()
{
    m_window = std::make_unique<QWidget>();
    m_chart = std::make_unique<SignalChart>(Quantity::Rsrp, m_window.get());
    m_chart->view()->setGeometry(0, 0, 700, 320);
    m_window->resize(700, 320);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_SignalChart::cleanup()
{
    m_chart.reset();
    m_window.reset();
}

QImage tst_SignalChart::plotPicture()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return m_chart->view()->grab(m_chart->plotArea()).toImage().convertToFormat(QImage::Format_ARGB32);
}

void tst_SignalChart::reducedCurveKeepsTheExtremes_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("700 px: about 2.6 samples a pixel column") << 700;
    QTest::newRow("300 px: 6 samples a column") << 300;
    QTest::newRow("1500 px: more columns than samples") << 1500;
}

void tst_SignalChart::reducedCurveKeepsTheExtremes()
{
    QFETCH(int, width);
    m_chart->view()->resize(width, 320);
    m_window->resize(width, 320);
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-12-26T06:00:00Z"), Qt::ISODate);
    const SignalHistory history = fixedHistory(start);
    m_chart->show(history, spanMs, history.latest()->sample.time, false);
    QVERIFY(!plotPicture().isNull());
    // Both pictures in the scene's coordinates, cut to the plot.
    const QRect plot = scenePlot(*m_chart).toAlignedRect();
    const QImage whole = scenePicture(*m_chart);
    const QImage drawn = whole.copy(plot);
    // The half hour is in the window, but for the column the window has moved on by.
    QVERIFY(m_chart->fromMs() <= start.toMSecsSinceEpoch() + m_chart->columnMs());
    QVERIFY(m_chart->toMs() >= history.latest()->sample.time.toMSecsSinceEpoch());

    const QImage full = fullCurve(history, *m_chart, whole.size()).copy(plot);
    QCOMPARE(sameExtremes(full, drawn), QString());
    const QVector<QPair<int, int>> got = columnExtremes(drawn);
    int columnsWithCurve = 0;
    int highest = drawn.height(), lowest = -1;
    for (int x = 0; x < drawn.width(); ++x) {
        if (got[x].first < 0)
            continue;
        ++columnsWithCurve;
        highest = qMin(highest, got[x].first);
        lowest = qMax(lowest, got[x].second);
    }
    // The curve crosses the plot but for the gap, and its spikes reach their values.
    QVERIFY2(columnsWithCurve > drawn.width() * 8 / 10, qPrintable(QString::number(columnsWithCurve)));
    const QuantityInfo &info = quantityInfo(Quantity::Rsrp);
    const auto rowOf = [&](double value) {
        return int((info.axisMax - value) * drawn.height() / (info.axisMax - info.axisMin));
    };
    QVERIFY2(std::abs(highest - rowOf(-62)) <= 2, qPrintable(QString::number(highest)));
    QVERIFY2(std::abs(lowest - rowOf(-128)) <= 2, qPrintable(QString::number(lowest)));
}

void tst_SignalChart::sampleInsideTheNewestColumnKeepsThePlot()
{
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-12-26T06:00:00Z"), Qt::ISODate);
    SignalHistory history = fixedHistory(start);
    m_chart->show(history, spanMs, history.latest()->sample.time, false);
    const QImage before = plotPicture();
    const qint64 from = m_chart->fromMs(), to = m_chart->toMs();
    const qint64 columnMs = m_chart->columnMs();
    QVERIFY(to - from >= spanMs && to - from < spanMs + before.width() + columnMs);
    QVERIFY(qAbs(spanMs / columnMs - before.width()) <= 2);
    QVERIFY2(columnMs > 1000, qPrintable(QString::number(columnMs)));

    // The next sample, still inside the newest column, far from the value before it.
    const QDateTime next = history.latest()->sample.time.addMSecs(1);
    QVERIFY(next.toMSecsSinceEpoch() < to);
    history.add(sampleAt(next, -60));
    m_chart->show(history, spanMs, next, false);
    const QImage after = plotPicture();
    QCOMPARE(m_chart->fromMs(), from);
    QCOMPARE(m_chart->toMs(), to);
    QVERIFY2(after != before, "the new sample is not drawn");
    // Left of the newest columns nothing moved.
    const int unchanged = before.width() - 8;
    QCOMPARE(after.copy(0, 0, unchanged, after.height()), before.copy(0, 0, unchanged, before.height()));

    // A sample in the next column moves the window by a column.
    const QDateTime later = QDateTime::fromMSecsSinceEpoch(to + columnMs / 2, Qt::UTC);
    history.add(sampleAt(later, -90));
    m_chart->show(history, spanMs, later, false);
    QCOMPARE(m_chart->toMs() - to, columnMs);
    QCOMPARE(m_chart->fromMs() - from, columnMs);

    // Forty columns on, a sample in each: the curve moved along with the window is the curve
    // drawn afresh.
    QDateTime when = later;
    for (int i = 0; i < 40; ++i) {
        when = when.addMSecs(columnMs);
        history.add(sampleAt(when, -100 + (i * 7) % 30));
        m_chart->show(history, spanMs, when, false);
        plotPicture();
    }
    const QImage moved = plotPicture();
    SignalChart fresh(Quantity::Rsrp, m_window.get());
    fresh.view()->setGeometry(m_chart->view()->geometry());
    fresh.view()->show();
    fresh.show(history, spanMs, when, false);
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCOMPARE(fresh.toMs(), m_chart->toMs());
    const QImage drawnAfresh = fresh.view()->grab(fresh.plotArea()).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(sameExtremes(drawnAfresh, moved), QString());
}

int main(int argc, char *argv[])
{
    // Pixels as a user's window has them, whatever display the suite runs under.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_SignalChart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signalchart.moc"
