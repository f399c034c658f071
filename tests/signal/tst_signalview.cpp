// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The signal view on a real X server (Xvfb, started by this test's own main): curves drawn
// from the device library's state, change marks, English and German, everything fits, the
// window never waits for a slow modem, a source's problem shown instead of empty plots; and
// the host's status bar naming 5G.

#include <AtSimulatorProcess.h>
#include <HostStyle.h>
#include <HostWindow.h>
#include <ModemManagerTestBed.h>
#include <OutputFile.h>
#include <TestSupport.h>
#include <XSession.h>

#include <SignalChart.h>
#include <SignalView.h>

#include <SimulatedSiblings.h>
#include <ZemoSimulator.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include <RadioTechnology.h>
#include <ValueCatalogue.h>

using Radio::quantityOf;
using Schema::ValueId;

// Shows a SignalView on a private X server, feeds it from simulated modems and compares what a
// user gets: pixels, label texts, accessible names and saved files. main() starts the server and
// runs the same program again as a child, which holds the tests. A test typically sets a profile
// or source through ZemoSim, builds the view, changes a simulated answer and takes another sample.
// ZemoSim's state belongs to the whole process, so init() and cleanup() reset it, and the profile
// or source has to be set before the view takes its first sample.
Q_DECLARE_METATYPE(Quantity)

namespace {

// Set in the environment of the second run. main() tests only whether the variable exists, so its
// value does not matter.
const char childMark[] = "DIAG_SIGNALVIEW_ON_X";

QString profilePath(const QString &name)
{
    return sourceDir() + QStringLiteral("/profiles/%1.json").arg(name);
}

// The curve's blue, as SignalChart draws it (antialiased pixels near it count too).
bool isCurvePixel(QRgb pixel)
{
    // Strong blue with little red and green. A white pixel has a blue of 255 as well but fails on
    // its red of 255; edge pixels mixed with the background count as long as they stay within
    // these limits.
    return qBlue(pixel) > 150 && qRed(pixel) < 90 && qGreen(pixel) < 130;
}

int curvePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isCurvePixel(image.pixel(x, y));
    return count;
}

// Gives the plot area alone, so that axis labels and titles cannot pass for a change in the curve.
// A quantity without a chart gives a null image. Pending events are handled first, because the
// chart may still have to lay itself out after a new sample.
QImage plotPicture(SignalView &view, Quantity quantity)
{
    SignalChart *chart = view.chart(quantity);
    if (!chart)
        return QImage();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return chart->view()->grab(chart->plotArea()).toImage();
}

// Measures the text in the width the label has, with practically no limit on the height (1 << 20
// pixels). Text that wraps shows a lack of room by its height, text on one line by its width. The
// reason is filled in whether the text fits or not.
bool fitsLabel(const QLabel *label, QString *why)
{
    const QRect area = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    // A label with a buddy shows its mnemonic underlined, without the "&".
    QString text = label->text();
    // Removes an & unless another & follows it, so the mnemonic sign goes and a doubled one leaves
    // a single &: "A && B" becomes "A & B".
    if (label->buddy())
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 1 << 20), flags, text);
    *why = QStringLiteral("%1 \"%2\" needs %3x%4 px, has %5x%6")
               .arg(label->objectName(), label->text())
               .arg(needed.width())
               .arg(needed.height())
               .arg(area.width())
               .arg(area.height());
    return needed.width() <= area.width() && needed.height() <= area.height();
}

// Lets the charts lay themselves out from their posted events.
void settle()
{
    // One pass may not be enough: handling an event can post another, such as a new layout after a
    // resize.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The value axis's labels the chart shows whole: numbers left of the plot.
int valueAxisLabels(const SignalChart &chart)
{
    // The chart gives its plot area in its own coordinates and the texts give theirs in the
    // scene's, so the area is mapped before the two are compared.
    const QRectF plot = chart.chart()->mapToScene(chart.chart()->plotArea()).boundingRect();
    int count = 0;
    for (const QGraphicsItem *item : chart.chart()->scene()->items()) {
        const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->sceneBoundingRect().right() > plot.left() + 1)
            continue;
        // A label cut short, say to "-1...", is not a number and is not counted, and neither is an
        // axis title in words. The count therefore drops when labels lose their room.
        bool number = false;
        text->toPlainText().toInt(&number);
        count += number ? 1 : 0;
    }
    return count;
}

// The texts drawn across the chart's plot (the marks' and the note), visible and not empty.
QList<QGraphicsSimpleTextItem *> plotTexts(const SignalChart &chart)
{
    QList<QGraphicsSimpleTextItem *> texts;
    for (QGraphicsItem *item : chart.chart()->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (text && text->isVisible() && !text->text().isEmpty())
            texts.append(text);
    }
    return texts;
}

// The accessible name and description of a widget as a screen reader reads them.
QString accessibleText(QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QStringLiteral("(no accessible interface)");
}

}

// QtTest calls initTestCase() once, then init() and cleanup() around each test, and for a test
// with a table around each of its rows. cleanup() also runs when a check has failed and left the
// test early, so what must not reach the next test is undone there.
class tst_SignalView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void curvesDrawnBetweenSamples_data();
    void curvesDrawnBetweenSamples();
    void changesMarked();
    void markKeepsTicksAndLeavesTheCurveFree_data();
    void markKeepsTicksAndLeavesTheCurveFree();
    void chartsDescribedForScreenReaders_data();
    void chartsDescribedForScreenReaders();
    void sinrOverAtSaysWhyItIsEmpty();
    void saveButtonsReadInTheirOwnDirection_data();
    void saveButtonsReadInTheirOwnDirection();
    void saveOffersDocumentsThenTheLastFolder();
    void languagesAndFit_data();
    void languagesAndFit();
    void savesCsvAndPng();
    void neverWaitsForTheModem();
    void problemInsteadOfEmptyPlots();
    void refusedSetUpInsteadOfEmptyPlots();
    void statusBarNamesFiveG_data();
    void statusBarNamesFiveG();

private:
    // The host's catalogue of the language, until cleanup().
    bool useLanguage(const QString &language);

    std::unique_ptr<QTemporaryDir> m_work;
    // Installing a translator does not hand it over to the application, so it has to be kept alive
    // here as long as its texts are in use.
    std::unique_ptr<QTranslator> m_translator;
};

// A failure here keeps the other tests from running. On another platform than xcb the pictures
// would not come from the X server, and in another font the widths of the texts, which several
// tests measure, would differ.
void tst_SignalView::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setFont(HostStyle::font());
}

// Loads first and installs only what was loaded; false means that one of the two failed. The tests
// call it before they build the view, whose texts are then translated from the start.
bool tst_SignalView::useLanguage(const QString &language)
{
    m_translator = std::make_unique<QTranslator>();
    return m_translator->load(buildBaseDir() + QStringLiteral("/translations/diagnosis-host_%1.qm").arg(language))
           && QCoreApplication::installTranslator(m_translator.get());
}

void tst_SignalView::init()
{
    ZemoSim::reset();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void tst_SignalView::cleanup()
{
    // saveButtonsReadInTheirOwnDirection() changes the direction of the whole application, and a
    // check that fails midway could leave it that way.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // The source is stopped before the folder goes, because the socket it may be reading lies in
    // that folder.
    ZemoSim::stopSource();
    ZemoSim::reset();
    m_work.reset();
}

// clang-format off
void tst_SignalView::curvesDrawnBetweenSamples_data()
{
    // A row sets the simulated answer of one library function and names the quantity that has to
    // follow it. The watched value must differ from the one in the profile, or the picture and the
    // minimum and maximum could not change.
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("charts");   // the plots shown, top to bottom, left leg first
    QTest::addColumn<Quantity>("watched");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("entry");        // the watched value's next state
    QTest::addColumn<QString>("valueShown");   // the watched value as the view shows it then

    QTest::newRow("WCDMA") << "wcdma" << QStringList{"rscp", "ecio"} << quantityOf(ValueId::Rscp)
                           << "NetSrv_GetSignalQuality" << R"({"rscp": -70, "ecio": -6})" << "-70 dBm";
    QTest::newRow("TD-SCDMA") << "td-scdma" << QStringList{"rscp", "ecio"} << quantityOf(ValueId::EcIo)
                              << "NetSrv_GetSignalQuality" << R"({"rscp": -92, "ecio": -15})" << "-15 dB";
    QTest::newRow("LTE") << "lte" << QStringList{"rsrp", "rsrq", "sinr"} << quantityOf(ValueId::LteRsrp)
                         << "NetSrv_GetLteSignalQuality" << R"({"rsrp": -75, "rsrq": -9})" << "-75 dBm";
    // Level 28 is shown as -113 + 2 * 28 = -57 dBm.
    QTest::newRow("CDMA: RSSI") << "cdma" << QStringList{"rssi"} << quantityOf(ValueId::RssiLevel)
                                << "NetSrv_GetRowRSSI" << R"({"rssi": 28, "ber": 99})" << "-57 dBm";
    // The source's own dBm goes before the +CSQ level (which would say -57 dBm).
    QTest::newRow("CDMA: RSSI in dBm") << "cdma" << QStringList{"rssi"} << quantityOf(ValueId::RssiLevel)
                                       << "NetSrv_GetRssiDbm" << R"({"rssi": -72})" << "-72 dBm";
    QTest::newRow("5G NSA: anchor SINR") << "5g-nsa"
        << QStringList{"rsrp", "rsrq", "sinr", "nr_rsrp", "nr_rsrq", "nr_sinr"} << quantityOf(ValueId::LteSinr)
        << "NetSrv_GetLteSinr" << R"({"sinr": 30})" << "30.0 dB";
    QTest::newRow("5G NSA: NR leg") << "5g-nsa"
        << QStringList{"rsrp", "rsrq", "sinr", "nr_rsrp", "nr_rsrq", "nr_sinr"} << quantityOf(ValueId::NrRsrp)
        << "NetSrv_GetNrSignalQuality" << R"({"rsrp": -70, "rsrq": -11, "sinr": 18})" << "-70 dBm";
    QTest::newRow("5G SA") << "5g-sa" << QStringList{"nr_rsrp", "nr_rsrq", "nr_sinr"} << quantityOf(ValueId::NrSinr)
                           << "NetSrv_GetNrSignalQuality" << R"({"rsrp": -84, "rsrq": -10, "sinr": 2})" << "2.0 dB";
}
// clang-format on

void tst_SignalView::curvesDrawnBetweenSamples()
{
    QFETCH(QString, profile);
    QFETCH(QStringList, charts);
    QFETCH(Quantity, watched);
    QFETCH(QString, function);
    QFETCH(QString, entry);
    QFETCH(QString, valueShown);

    QString error;
    // The profile comes before the view: by the time the window is exposed, the first sample has
    // been taken from it.
    QVERIFY2(ZemoSim::loadProfile(profilePath(profile), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000); // only the samples this test takes
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.samplesTaken(), 1);

    QStringList shown;
    for (int i = 0; i < quantityCount; ++i)
        if (SignalChart *chart = view.chart(Quantity(i)); chart && chart->view()->isVisible())
            shown.append(QLatin1String(quantityInfo(Quantity(i)).key));
    QCOMPARE(shown, charts);

    const QImage before = plotPicture(view, watched);
    QVERIFY(!before.isNull());
    QVERIFY2(curvePixels(before) > 0, "the first sample is not drawn");
    QVERIFY2(ZemoSim::setFunction(function, QJsonDocument::fromJson(entry.toUtf8()).object(), &error),
             qPrintable(error));
    // Puts the second sample more than a second after the first, so the line between them has a
    // length on the time axis.
    QTest::qWait(1100);
    view.sampleNow();
    const QImage after = plotPicture(view, watched);
    // The picture has to differ, and it also has to hold more of the curve's blue. A mere shift of
    // the curve would pass the first check but not the second.
    QVERIFY(after != before);
    QVERIFY2(curvePixels(after) > curvePixels(before), "the new sample adds no curve");

    // The value shown large is the new one, with its band.
    const QString key = QLatin1String(quantityInfo(watched).key);
    const auto *value = view.findChild<QLabel *>(QStringLiteral("SignalView_value_") + key);
    QVERIFY(value);
    const std::optional<double> now = view.history().latest()->sample.value(watched);
    QVERIFY(now);
    // Half-dB values (LTE SINR, SS-RSRQ, SS-SINR) with one decimal, the others whole.
    QCOMPARE(value->text(), valueShown);
    const auto *stats = view.findChild<QLabel *>(QStringLiteral("SignalView_stats_") + key);
    QVERIFY(stats);
    // Both samples lie within the last 60 seconds, so minimum and maximum are the old and the new
    // value: -87 and -70 in the WCDMA row. The label is only searched for the two numbers, its
    // other words being left open.
    const std::optional<SignalStats> window =
        view.history().stats(watched, QDateTime::currentDateTimeUtc().addSecs(-60));
    QVERIFY(window);
    QVERIFY2(stats->text().contains(QString::number(window->min))
                 && stats->text().contains(QString::number(window->max)),
             qPrintable(stats->text()));
}

void tst_SignalView::changesMarked()
{
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(QStringLiteral("lte")), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.chart(quantityOf(ValueId::LteRsrp))->marks().isEmpty());

    // Next sector of the same eNB.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetPSRegState"),
                                 QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "3E07"}, {"ci", "1B4D208"}}, &error));
    QTest::qWait(300);
    view.sampleNow();
    const QString sector = QStringLiteral("cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)");
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrp))->marks().size(), 1);
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrp))->marks().first().second, sector);
    // The plots below mark the same moment without repeating the text.
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrq))->marks().size(), 1);
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrq))->marks().first().second, QString());
    auto *changes = view.findChild<QListWidget *>(QStringLiteral("SignalView_listChanges"));
    QVERIFY(changes);
    QCOMPARE(changes->count(), 1);
    QVERIFY2(changes->item(0)->text().endsWith(sector), qPrintable(changes->item(0)->text()));

    // LTE to 5G NSA: the NR leg appears beside the anchor, and the step is marked.
    ZemoSim::SourceProblem none;
    // AcT 13 is 5G NSA. Area and cell stay as they are, so the new mark reads only "5G NSA".
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetCurPlmn"),
                                 QJsonObject{{"mode", 0}, {"act", 13}, {"long", "Meridian Mobile"}}, &error));
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetNrSignalQuality"),
                                 QJsonObject{{"rsrp", -85}, {"rsrq", -11}, {"sinr", 17}}, &error));
    QTest::qWait(300);
    view.sampleNow();
    QVERIFY(view.chart(quantityOf(ValueId::NrRsrp)));
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrp))->marks().size(), 2);
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrp))->marks().last().second, QStringLiteral("5G NSA"));
    // The NR chart has appeared only now but has both marks, including the one from before it was
    // there: marks come from the recorded changes, not from what a chart has seen itself.
    QCOMPARE(view.chart(quantityOf(ValueId::NrRsrp))->marks().size(), 2);
    QCOMPARE(changes->count(), 2);
    // The newest change stands first in the list.
    QVERIFY2(changes->item(0)->text().endsWith(QStringLiteral("5G NSA")), qPrintable(changes->item(0)->text()));
    const auto *network = view.findChild<QLabel *>(QStringLiteral("SignalView_labelNetwork"));
    QVERIFY(network);
    QCOMPARE(network->text(), QStringLiteral("5G NSA · area 3E07 · ") + sector);
}

void tst_SignalView::markKeepsTicksAndLeavesTheCurveFree_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("markText");
    // Both rows get the same new registration, but the mark names only what differs from the
    // profile: the 5g-nsa profile starts in another area, so its text also has the area and is the
    // longer one.
    QTest::newRow("LTE") << "lte"
                         << "cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)";
    // Six charts, two to a row: the narrowest plots.
    QTest::newRow("5G NSA") << "5g-nsa"
                            << "area 3E07, cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)";
}

void tst_SignalView::markKeepsTicksAndLeavesTheCurveFree()
{
    QFETCH(QString, profile);
    QFETCH(QString, markText);
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(profile), &error), qPrintable(error));
    // A strong signal: the curve runs along the top of the plot, where a mark's text starts.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetLteSignalQuality"), QJsonObject{{"rsrp", -45}, {"rsrq", -4}},
                                 &error));
    SignalView view(&OutputFile::write);
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-26T06:00:00Z"), Qt::ISODate);
    // The view takes its time from this test's variable instead of the system clock, so fifty
    // seconds of samples can be made without waiting for them.
    view.setClock([&] { return now; });
    view.setSampleInterval(3600 * 1000);
    // As small as its layout lets it be.
    view.resize(860, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Moves the clock on by a second before each sample, so no two samples share a time. The
    // charts are laid out once at the end, before anything is measured.
    const auto sampleFor = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            now = now.addSecs(1);
            view.sampleNow();
        }
        settle();
    };
    sampleFor(30);
    // The quantities come in the order of the plots, so the first one is the top chart, the one
    // that carries the text of the marks.
    const QVector<Quantity> shown = quantitiesOf(view.history().latest()->sample.technology);
    QMap<Quantity, int> labelsBefore;
    for (const Quantity quantity : shown) {
        labelsBefore[quantity] = valueAxisLabels(*view.chart(quantity));
        // Six steps: from the bottom to the top of the axis in fifths.
        QVERIFY2(labelsBefore[quantity] == 6, qPrintable(QStringLiteral("%1: %2 labels")
                                                             .arg(QLatin1String(quantityInfo(quantity).key))
                                                             .arg(labelsBefore[quantity])));
    }

    // The cell changes with the first of the next 20 samples. The rest draw the curve on to the
    // right of the mark, where its text could come to cover it, and add no mark of their own.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetPSRegState"),
                                 QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "3E07"}, {"ci", "1B4D208"}}, &error));
    sampleFor(20);
    for (const Quantity quantity : shown) {
        QCOMPARE(view.chart(quantity)->marks().size(), 1);
        QCOMPARE(valueAxisLabels(*view.chart(quantity)), labelsBefore[quantity]);
    }

    // The top chart's text: whole, inside the plot, over none of the curve.
    const SignalChart &top = *view.chart(shown.first());
    QCOMPARE(top.marks().first().second, markText);
    const QList<QGraphicsSimpleTextItem *> texts = plotTexts(top);
    QCOMPARE(texts.size(), 1);
    QGraphicsSimpleTextItem *text = texts.first();
    // The chart may break the text into lines to fit the plot, so line breaks are turned back into
    // spaces before comparing.
    QCOMPARE(text->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), markText);
    const QRectF plot = top.chart()->mapToScene(top.chart()->plotArea()).boundingRect();
    const QRectF box = text->sceneBoundingRect();
    QVERIFY2(plot.contains(box), qPrintable(QStringLiteral("text at %1,%2 %3x%4 outside the plot %5,%6 %7x%8")
                                                .arg(box.x())
                                                .arg(box.y())
                                                .arg(box.width())
                                                .arg(box.height())
                                                .arg(plot.x())
                                                .arg(plot.y())
                                                .arg(plot.width())
                                                .arg(plot.height())));
    // The whole view is grabbed this time, not the plot alone, so that the text's box, mapped from
    // the scene to the view, can be cut out of the picture directly.
    const QImage picture = top.view()->grab().toImage();
    const QRect under = top.view()->mapFromScene(box).boundingRect();
    // Without this check a chart with no curve would pass the next one.
    QVERIFY2(curvePixels(picture) > 0, "no curve drawn");
    QCOMPARE(curvePixels(picture.copy(under)), 0);
}

// clang-format off
void tst_SignalView::chartsDescribedForScreenReaders_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("rsrp");      // the RSRP chart's name, as the profile starts
    QTest::addColumn<QString>("rsrq");
    QTest::addColumn<QString>("sinr");
    QTest::addColumn<QString>("rsrpLater"); // after the next sample
    QTest::addColumn<QString>("sinrSaid");  // the SINR chart's description

    // The band follows the limits of the quantity: -94 lies between -90 and -100 and is fair, -78
    // is above -80 and excellent. The lte profile has no SINR, so its chart says unknown and gives
    // the reason as its description.
    QTest::newRow("English") << "en" << "RSRP -94 dBm, fair" << "RSRQ -9 dB, excellent" << "SINR unknown"
                             << "RSRP -78 dBm, excellent" << "The modem reports no SINR.";
    QTest::newRow("German")  << "de" << "RSRP -94 dBm, mäßig" << "RSRQ -9 dB, ausgezeichnet" << "SINR unbekannt"
                             << "RSRP -78 dBm, ausgezeichnet" << "Das Modem meldet kein SINR.";
}
// clang-format on

void tst_SignalView::chartsDescribedForScreenReaders()
{
    QFETCH(QString, language);
    QFETCH(QString, rsrp);
    QFETCH(QString, rsrq);
    QFETCH(QString, sinr);
    QFETCH(QString, rsrpLater);
    QFETCH(QString, sinrSaid);
    QVERIFY2(useLanguage(language), qPrintable(language));
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(QStringLiteral("lte")), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(accessibleText(view.chart(quantityOf(ValueId::LteRsrp))->view(), QAccessible::Name), rsrp);
    QCOMPARE(accessibleText(view.chart(quantityOf(ValueId::LteRsrq))->view(), QAccessible::Name), rsrq);
    QCOMPARE(accessibleText(view.chart(quantityOf(ValueId::LteSinr))->view(), QAccessible::Name), sinr);
    // The window's min/avg/max after the value, and why a chart stays empty.
    const QString stats = view.findChild<QLabel *>(QStringLiteral("SignalView_stats_rsrp"))->text();
    QCOMPARE(accessibleText(view.chart(quantityOf(ValueId::LteRsrp))->view(), QAccessible::Description), stats);
    QCOMPARE(accessibleText(view.chart(quantityOf(ValueId::LteSinr))->view(), QAccessible::Description), sinrSaid);

    // A new sample: the name follows the value shown large.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetLteSignalQuality"), QJsonObject{{"rsrp", -78}, {"rsrq", -9}},
                                 &error));
    QTest::qWait(1100);
    view.sampleNow();
    QCOMPARE(accessibleText(view.chart(quantityOf(ValueId::LteRsrp))->view(), QAccessible::Name), rsrpLater);
    QVERIFY(
        view.findChild<QLabel *>(QStringLiteral("SignalView_value_rsrp"))->text().startsWith(QStringLiteral("-78")));
}

void tst_SignalView::sinrOverAtSaysWhyItIsEmpty()
{
    // A modem read over its AT port: +CESQ gives RSRP and RSRQ, nothing gives LTE SINR.
    AtSimulatorProcess sim;
    const QString socket = m_work->filePath(QStringLiteral("modem.sock"));
    QVERIFY2(sim.start(QStringLiteral("lte"), AtSimulatorProcess::Port::Socket, socket), qPrintable(sim.errorOutput()));
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("at:unix:") + socket, &error), qPrintable(error));
    // The source reads the modem in its own time, so the test waits until it is ready before a
    // view is built on it.
    QVERIFY(ZemoSim::waitUntilReady(30000));
    SignalView view(&OutputFile::write);
    // Samples are taken by the view's timer here, since the moment when the first RSRP has come
    // over the port is not known. The wait below ends when there is one.
    view.setSampleInterval(200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY_WITH_TIMEOUT(view.chart(quantityOf(ValueId::LteSinr))
                                 && view.history().latest()->sample.value(quantityOf(ValueId::LteRsrp)),
                             10000);
    settle();

    const QString why =
        QStringLiteral("No SINR over AT: the standard AT commands (3GPP TS 27.007) do not report LTE SINR.");
    SignalChart &sinr = *view.chart(quantityOf(ValueId::LteSinr));
    QCOMPARE(sinr.note(), why);
    const QList<QGraphicsSimpleTextItem *> texts = plotTexts(sinr);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), why);
    const QRectF plot = sinr.chart()->mapToScene(sinr.chart()->plotArea()).boundingRect();
    QVERIFY(plot.contains(texts.first()->sceneBoundingRect()));
    QCOMPARE(accessibleText(sinr.view(), QAccessible::Description), why);
    // The charts with values say nothing across them.
    QCOMPARE(view.chart(quantityOf(ValueId::LteRsrp))->note(), QString());
    QVERIFY(plotTexts(*view.chart(quantityOf(ValueId::LteRsrp))).isEmpty());
    // The source lets go of the port before the simulator behind it ends.
    ZemoSim::stopSource();
    QVERIFY(sim.stop());
}

void tst_SignalView::saveButtonsReadInTheirOwnDirection_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("csv");
    QTest::newRow("English") << "en"
                             << "Save &CSV…";
    QTest::newRow("German") << "de"
                            << "&CSV speichern…";
}

void tst_SignalView::saveButtonsReadInTheirOwnDirection()
{
    QFETCH(QString, language);
    QFETCH(QString, csv);
    QVERIFY2(useLanguage(language), qPrintable(language));
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(QStringLiteral("wcdma")), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (const char *name : {"SignalView_buttonSaveCsv", "SignalView_buttonSavePng"}) {
        auto *button = view.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        if (QLatin1String(name) == QLatin1String("SignalView_buttonSaveCsv"))
            QVERIFY2(button->text().startsWith(csv), qPrintable(button->text()));
        // The text drawn the same, ellipsis last, whichever way the program is laid out (--rtl).
        const auto drawn = [&](Qt::LayoutDirection direction) {
            QApplication::setLayoutDirection(direction);
            settle();
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // Cuts out the inside of the button, two pixels in from the style's contents, so that
            // a frame drawn differently for the other direction does not count.
            return button->grab().toImage().copy(contents.adjusted(2, 2, -2, -2));
        };
        const QImage leftToRight = drawn(Qt::LeftToRight);
        const QImage rightToLeft = drawn(Qt::RightToLeft);
        // Set back before the checks, since a failing one leaves the test at once.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(!leftToRight.isNull());
        QVERIFY2(leftToRight == rightToLeft, name);
    }
}

void tst_SignalView::saveOffersDocumentsThenTheLastFolder()
{
    // The user's documents folder as the desktop names it (user-dirs.dirs), not the working one.
    const QString documents = m_work->filePath(QStringLiteral("Dokumente"));
    const QString chosen = m_work->filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(documents) && QDir().mkpath(chosen) && QDir().mkpath(m_work->filePath("config")));
    QFile dirs(m_work->filePath(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // Qt reads this file on Linux to find the user's folders; it looks for it under
    // XDG_CONFIG_HOME.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_work->filePath(QStringLiteral("config")).toUtf8());
    // Puts the variable back however the test is left, by a failing check too. A variable that was
    // empty is removed.
    const auto restore = qScopeGuard([&] {
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
    });
    // Checks the set-up before the view: if Qt did not read the file, the first offer below would
    // be wrong for another reason.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);

    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(QStringLiteral("wcdma")), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Clicks the button, then answers the file dialog it opens with the file `answer` (or
    // cancels it when empty); returns the folder and file the dialog offered.
    const auto offered = [&](const char *button, const QString &answer) {
        QString seen;
        QTimer poll;
        poll.setInterval(50);
        // The click at the end returns only after the dialog has closed, because the dialog runs
        // its own event loop. So the answer has to come from a timer, started before the click,
        // that looks for the dialog every 50 ms.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            const QStringList files = dialog->selectedFiles();
            seen = files.isEmpty() ? dialog->directory().absolutePath() : files.first();
            if (answer.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(answer);
                // accept() is protected in QFileDialog, so it is called by name.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        poll.start();
        // Closes whatever is open after 10 s, so that an unexpected dialog cannot hang the run.
        // The shot has poll as its context: once this function has returned, poll is gone and the
        // shot no longer fires.
        QTimer::singleShot(10000, &poll, [&] {
            poll.stop();
            if (auto *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QTest::mouseClick(view.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        return seen;
    };
    const QString csv = QDir(chosen).filePath(QStringLiteral("signal.csv"));
    // The documents folder is offered only as long as no folder has been used in this process. The
    // tests before this one save nothing, so a test that saves with the buttons has to come later.
    QCOMPARE(offered("SignalView_buttonSaveCsv", csv), QDir(documents).filePath(QStringLiteral("signal.csv")));
    QVERIFY2(QFileInfo(csv).size() > 0, "the chosen file was not written");
    // The folder just used, for either button, for as long as the program runs.
    QCOMPARE(offered("SignalView_buttonSavePng", QString()), QDir(chosen).filePath(QStringLiteral("signal.png")));
    // Called without a view, so the folder is remembered for the program and not for this window.
    QCOMPARE(SignalView::suggestedSavePath(QStringLiteral("signal.csv")), QDir(chosen).filePath("signal.csv"));
}

// clang-format off
void tst_SignalView::languagesAndFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("band");      // the band named under the first value
    QTest::addColumn<QString>("span");

    QTest::newRow("English, WCDMA")   << "en" << "wcdma"  << "Signal" << "fair"     << "Last minute";
    QTest::newRow("German, WCDMA")    << "de" << "wcdma"  << "Signal" << "mäßig"    << "Letzte Minute";
    QTest::newRow("English, 5G NSA")  << "en" << "5g-nsa" << "Signal" << "fair"     << "Last minute";
    QTest::newRow("German, 5G NSA")   << "de" << "5g-nsa" << "Signal" << "mäßig"    << "Letzte Minute";
    QTest::newRow("German, 5G SA")    << "de" << "5g-sa"  << "Signal" << "gut"      << "Letzte Minute";
    // An empty band tells the test to look for the notice that there are no values instead.
    QTest::newRow("German, no modem") << "de" << "no-device" << "Signal" << ""      << "Letzte Minute";
}
// clang-format on

void tst_SignalView::languagesAndFit()
{
    QFETCH(QString, language);
    QFETCH(QString, profile);
    QFETCH(QString, title);
    QFETCH(QString, band);
    QFETCH(QString, span);

    QVERIFY2(useLanguage(language), qPrintable(language));
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(profile), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();

    QCOMPARE(view.windowTitle(), title);
    QCOMPARE(view.findChild<QComboBox *>(QStringLiteral("SignalView_comboSpan"))->currentText(), span);
    const QVector<Quantity> shown = quantitiesOf(view.history().latest()->sample.technology);
    if (!band.isEmpty()) {
        const auto *first = view.findChild<QLabel *>(QStringLiteral("SignalView_band_")
                                                     + QLatin1String(quantityInfo(shown.first()).key));
        QVERIFY(first);
        QCOMPARE(first->text(), band);
    } else {
        const auto *empty = view.findChild<QLabel *>(QStringLiteral("SignalView_labelNoValues"));
        QVERIFY(empty && empty->isVisible());
    }

    // Everything shown fits: the labels' whole texts, the buttons' texts, the window on the screen.
    const QList<QLabel *> labels = view.findChildren<QLabel *>();
    int checked = 0;
    for (const QLabel *label : labels) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        QString why;
        QVERIFY2(fitsLabel(label, &why), qPrintable(why));
        ++checked;
    }
    // At least two labels must have been measured, or the loop could have passed over everything
    // and still succeed.
    QVERIFY(checked >= 2);
    for (const QPushButton *button : view.findChildren<QPushButton *>()) {
        // The & marks the mnemonic and takes no room when drawn, so it is left out of the width.
        const int needed = button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&')));
        QVERIFY2(needed <= button->contentsRect().width(), qPrintable(button->text()));
    }
    const QRect screen = view.screen()->availableGeometry();
    QVERIFY2(view.frameGeometry().width() <= screen.width() && view.frameGeometry().height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(view.frameGeometry().width()).arg(view.frameGeometry().height())));
    // The values and the plots beside them never overlap.
    for (const Quantity quantity : shown) {
        const QString key = QLatin1String(quantityInfo(quantity).key);
        const auto *panel = view.findChild<QWidget *>(QStringLiteral("SignalView_panel_") + key);
        QVERIFY(panel);
        // Both rectangles are mapped into the view's coordinates; their own positions count from
        // their parents and could not be compared.
        const QRect values(panel->mapTo(&view, QPoint(0, 0)), panel->size());
        const QWidget *plot = view.chart(quantity)->view();
        const QRect plotRect(plot->mapTo(&view, QPoint(0, 0)), plot->size());
        QVERIFY2(!values.intersects(plotRect), qPrintable(key));
    }
}

void tst_SignalView::savesCsvAndPng()
{
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(QStringLiteral("wcdma")), &error), qPrintable(error));
    SignalView view(&OutputFile::write);
    view.setSampleInterval(3600 * 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // WCDMA takes its area from the circuit-switched registration, where the LTE tests set the
    // packet-switched one. Only the area differs: 1A2B becomes 1A2C.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetCSRegState"),
                                 QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "1A2C"}, {"ci", "01A3C5F7"}}, &error));
    view.sampleNow();

    const QString csv = m_work->filePath(QStringLiteral("signal.csv"));
    QVERIFY2(view.saveCsv(csv, &error), qPrintable(error));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // header, two rows, the end of the last line
    QVERIFY(lines.at(0).startsWith("time,technology,cell,area,"));
    QVERIFY2(lines.at(1).contains(",WCDMA,01A3C5F7,1A2B,,,-87,fair,-6,excellent,"), lines.at(1).constData());
    QVERIFY2(lines.at(2).endsWith(",area 1A2C"), lines.at(2).constData());

    const QString png = m_work->filePath(QStringLiteral("signal.png"));
    QVERIFY2(view.savePng(png, &error), qPrintable(error));
    const QImage picture(png);
    // The picture is in device pixels: with a ratio of 2, a view 800 wide has to give 1600.
    QCOMPARE(picture.size(), view.size() * view.devicePixelRatio());
    // The writer's refusals reach the caller: a folder is not replaced.
    QVERIFY(!view.savePng(m_work->path(), &error));
    QVERIFY2(!error.isEmpty(), "no reason given");
}

void tst_SignalView::neverWaitsForTheModem()
{
    // Every reply of this modem comes 2 s after its command: the source reads it on its own
    // thread for a long while, and the window goes on drawing.
    AtSimulatorProcess sim;
    const QString socket = m_work->filePath(QStringLiteral("slow.sock"));
    QVERIFY2(sim.start(QStringLiteral("lte"), AtSimulatorProcess::Port::Socket, socket,
                       {QStringLiteral("--latency"), QStringLiteral("2000")}),
             qPrintable(sim.errorOutput()));
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("at:unix:") + socket, &error), qPrintable(error));

    SignalView view(&OutputFile::write);
    view.setSampleInterval(100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // A timer in the GUI thread ticks every 10 ms, and the longest gap between two ticks shows how
    // long the thread was held up. Were the view to wait for a single reply, the gap would be
    // close to 2000 ms, far over the 50 allowed.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
        ++ticks;
    });
    tick.start();
    const int samplesBefore = view.samplesTaken();
    // Long enough for two replies of 2 s. qWait() runs the event loop, which both the ticks and
    // the view's samples need.
    while (clock.elapsed() < 4500)
        QTest::qWait(20);
    tick.stop();
    QVERIFY2(longest < 50, qPrintable(QStringLiteral("the GUI thread stood still for %1 ms").arg(longest)));
    // Had the timer never fired, the longest gap would still be 0 and the check above would pass.
    // About 450 ticks are possible.
    QVERIFY(ticks > 100);
    // 4500 ms at one sample per 100 ms allow 45; asking for 30 leaves room for a busy machine.
    QVERIFY2(view.samplesTaken() - samplesBefore >= 30,
             qPrintable(QString::number(view.samplesTaken() - samplesBefore)));
    ZemoSim::stopSource();
}

void tst_SignalView::problemInsteadOfEmptyPlots()
{
    // A port that is not there: the source says so, and the view says it instead of drawing
    // plots that can never fill.
    const QString missing = m_work->filePath(QStringLiteral("no-such.sock"));
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("at:unix:") + missing, &error), qPrintable(error));
    // useSource() accepts the name although nothing is there; the problem comes up later, so the
    // test waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(!ZemoSim::sourceProblem().isNone(), 10000);
    SignalView view(&OutputFile::write);
    view.setSampleInterval(100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *problem = view.findChild<QLabel *>(QStringLiteral("SignalView_labelProblem"));
    QVERIFY(problem);
    QTRY_VERIFY(problem->isVisible());
    QCOMPARE(problem->text(), ZemoSim::sourceProblem().detail);
    QVERIFY2(problem->text().contains(missing), qPrintable(problem->text()));
    for (int i = 0; i < quantityCount; ++i)
        QVERIFY(!view.chart(Quantity(i)));
    ZemoSim::stopSource();
}

void tst_SignalView::refusedSetUpInsteadOfEmptyPlots()
{
    // A bus whose policy refuses this client ModemManager's signal and location set-up: the
    // WCDMA values never come, and the view says why.
    PrivateBus bus;
    QVERIFY2(bus.start(sourceDir() + QStringLiteral("/tests/modemmanager/data/refusing-setup-bus.conf")),
             qPrintable(bus.errorOutput()));
    // Programs that ask for the system bus get the one named here, so it has to be set before the
    // source connects. The bus object is declared before the processes that use it and so is
    // destroyed after them.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    ModemManagerProcess modemManager;
    QVERIFY2(modemManager.start(bus, m_work->filePath(QStringLiteral("ModemManager.log"))),
             qPrintable(modemManager.lastError()));
    AtSimulatorProcess sim;
    const QString socket = m_work->filePath(QStringLiteral("modem.sock"));
    QVERIFY2(sim.start(QStringLiteral("wcdma"), AtSimulatorProcess::Port::Socket, socket),
             qPrintable(sim.errorOutput()));
    const QString path = modemManager.addModem(QStringLiteral("modem-a"), socket);
    QVERIFY2(!path.isEmpty() && modemManager.enableAndRegister(path), qPrintable(modemManager.lastError()));
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("modemmanager"), &error), qPrintable(error));
    QVERIFY(ZemoSim::waitUntilReady(30000));
    // Being ready does not yet mean that the refusal has come in, so the test waits for that kind
    // of problem before it builds the view.
    QTRY_COMPARE_WITH_TIMEOUT(ZemoSim::sourceProblem().kind, ZemoSim::SourceProblem::Kind::SetupRefused, 10000);

    SignalView view(&OutputFile::write);
    view.setSampleInterval(100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *problem = view.findChild<QLabel *>(QStringLiteral("SignalView_labelProblem"));
    QVERIFY(problem);
    QTRY_VERIFY(problem->isVisible());
    QVERIFY2(problem->text().startsWith(QStringLiteral("ModemManager refused the signal set-up (not authorised): ")),
             qPrintable(problem->text()));
    // The technology is known although the set-up was refused, and only the values are missing. So
    // WCDMA alone must not bring up its charts.
    QCOMPARE(view.history().latest()->sample.technology, Technology::Wcdma);
    QVERIFY(!view.chart(quantityOf(ValueId::Rscp)));
    auto *empty = view.findChild<QLabel *>(QStringLiteral("SignalView_labelNoValues"));
    QVERIFY(empty && empty->isVisible());
    ZemoSim::stopSource();
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

// clang-format off
void tst_SignalView::statusBarNamesFiveG_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("status");

    // HSPA+ and LTE come from the simulated sibling; for 5G the status has to name the mode, NSA
    // or SA.
    QTest::newRow("WCDMA keeps the sibling's text") << "wcdma"  << "Meridian Mobile · HSPA+";
    QTest::newRow("LTE keeps the sibling's text")   << "lte"    << "Meridian Mobile · LTE";
    QTest::newRow("5G NSA")                         << "5g-nsa" << "Meridian Mobile · 5G NSA";
    QTest::newRow("5G SA")                          << "5g-sa"  << "Meridian Mobile · 5G SA";
}
// clang-format on

void tst_SignalView::statusBarNamesFiveG()
{
    QFETCH(QString, profile);
    QFETCH(QString, status);
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath(profile), &error), qPrintable(error));
    // Takes the host section of the profile just loaded, so it comes after loadProfile(). The
    // window is given a pointer to the siblings; declared after them, it is destroyed first.
    SimulatedSiblings siblings;
    siblings.configure(ZemoSim::hostSection());
    HostWindow window(profile, false, &siblings, true);
    window.setModemPresent(true);
    QCOMPARE(window.networkStatus(), status);
}

// The test runs twice: started by CTest, it starts an X server of its own and runs itself
// again on that display; the second run holds the tests.
int main(int argc, char *argv[])
{
    // The child: QApplication connects to the display named in the environment. The parent below
    // makes do with a QCoreApplication, which needs no display.
    if (qEnvironmentVariableIsSet(childMark)) {
        QApplication app(argc, argv);
        tst_SignalView test;
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication app(argc, argv);
    // Missing programs are no failure: the run ends with 0, and the SKIP line is what tells it
    // from a passed one.
    const QStringList missing = XSession::missingPrograms(false);
    if (!missing.isEmpty()) {
        std::fprintf(stdout, "SKIP: not installed: %s (scripts/setup.sh installs them)\n",
                     qPrintable(missing.join(QStringLiteral(", "))));
        return 0;
    }
    XSession x;
    if (!x.start(QSize(1280, 1024), false)) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(x.error()));
        return 1;
    }
    QTemporaryDir runtime;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QLatin1String(childMark), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    XSession::isolateClient(env);
    child.setProcessEnvironment(env);
    // The child writes straight to this process's output, so its test report appears as if there
    // were one run.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The arguments are passed on without the program's name, so that a single test can be named
    // on the command line.
    child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    // The whole run has 240 s. Past that the child is killed and waited for, so that it does not
    // outlive the server it draws on.
    if (!child.waitForStarted(10000) || !child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished(5000);
        std::fprintf(stderr, "FAIL: the test run on %s did not finish\n", qPrintable(x.display()));
        return 1;
    }
    x.stop();
    // The exit code comes from qExec(), which counts the failed tests. After a crash it means
    // nothing, so 1 is returned.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

#include "tst_signalview.moc"
