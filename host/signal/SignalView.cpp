// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalView.h"

#include "SignalChart.h"
#include "SignalCsv.h"

#include <ZemoSimulator.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

// Draws the signal window: labels and a chart per radio quantity, a network line, a choice of span
// and a list of changes. While the window is shown, a timer calls sampleNow, which adds one
// reading to m_history; refresh then brings the screen in line with that history and the source's
// problem state, so a new span or language needs no new sample. Panels are made when first needed
// and kept in m_panelOf, hidden while their technology is not in use. For saving, csv writes out
// the history and png grabs the window; m_writer stores the bytes.
struct SignalView::Panel
{
    QWidget *box = nullptr; // the values beside the chart
    QLabel *name = nullptr;
    QLabel *value = nullptr;
    QLabel *band = nullptr;
    QLabel *stats = nullptr;
    // The box and labels belong to Qt's parent tree; the chart object is deleted with its panel.
    std::unique_ptr<SignalChart> chart;
};

namespace {

// Joins the part and the quantity's key, so the value label of "rsrp" is SignalView_value_rsrp.
QString objectNameFor(const char *what, Quantity quantity)
{
    return QStringLiteral("SignalView_%1_%2").arg(QLatin1String(what), QLatin1String(quantityInfo(quantity).key));
}

// The band's colour, dark enough to read as text.
QColor bandTextColour(Band band)
{
    switch (band) {
    case Band::Excellent:
        return QColor(20, 120, 40);
    case Band::Good:
        return QColor(80, 120, 0);
    case Band::Fair:
        return QColor(160, 100, 0);
    case Band::Poor:
        return QColor(180, 30, 20);
    case Band::Unknown:
        break;
    }
    return QColor(90, 90, 90);
}

// The folder a file was last saved to from a signal view, in this run.
QString &lastSaveFolder()
{
    // One folder for the whole process, returned by reference so that the save dialogs can assign
    // to it.
    static QString folder;
    return folder;
}

// A text written left to right stays so in a right-to-left layout, and the other way round:
// its trailing neutrals (the ellipsis) end it where its reader reads it end.
QString inItsOwnDirection(const QString &text)
{
    // U+200F is the right-to-left mark and U+200E the left-to-right mark; both are invisible.
    return text + (text.isRightToLeft() ? QChar(0x200F) : QChar(0x200E));
}

// An AT source reads 3GPP TS 27.007's commands, which carry no LTE SINR.
bool sourceIsAt()
{
    return ZemoSim::sourceDescription().startsWith(QLatin1String("AT "));
}

}

SignalView::SignalView(Writer writer, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_writer(std::move(writer))
{
    setObjectName(QStringLiteral("SignalView"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_network = new QLabel(this);
    m_network->setObjectName(QStringLiteral("SignalView_labelNetwork"));
    m_network->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont strong = m_network->font();
    strong.setBold(true);
    m_network->setFont(strong);
    m_spanLabel = new QLabel(this);
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("SignalView_comboSpan"));
    m_spanLabel->setBuddy(m_span);
    // The minutes travel as item data and the text stays empty here: retranslate fills it by
    // position, so spansMinutes() must keep the order of the texts there.
    for (int minutes : spansMinutes())
        m_span->addItem(QString(), minutes);
    m_saveCsv = new QPushButton(this);
    m_saveCsv->setObjectName(QStringLiteral("SignalView_buttonSaveCsv"));
    m_savePng = new QPushButton(this);
    m_savePng->setObjectName(QStringLiteral("SignalView_buttonSavePng"));
    top->addWidget(m_network, 1);
    top->addWidget(m_spanLabel);
    top->addWidget(m_span);
    top->addWidget(m_saveCsv);
    top->addWidget(m_savePng);
    layout->addLayout(top);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("SignalView_labelProblem"));
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->hide();
    layout->addWidget(m_problem);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("SignalView_labelNoValues"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    layout->addWidget(m_empty, 1);

    // One grid for all of them, so the plots line up whatever the values' widths.
    m_panels = new QGridLayout;
    layout->addLayout(m_panels, 4);

    m_changesLabel = new QLabel(this);
    m_changes = new QListWidget(this);
    m_changes->setObjectName(QStringLiteral("SignalView_listChanges"));
    // Room for about four lines of text; longer lists scroll.
    m_changes->setMaximumHeight(m_changes->fontMetrics().lineSpacing() * 4 + 8);
    m_changesLabel->setBuddy(m_changes);
    layout->addWidget(m_changesLabel);
    layout->addWidget(m_changes);

    // Connected only after the items are in: adding the first item changes the current index,
    // which would run refresh before the labels it writes to exist.
    connect(m_span, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SignalView::refresh);
    connect(m_saveCsv, &QPushButton::clicked, this, &SignalView::askAndSaveCsv);
    connect(m_savePng, &QPushButton::clicked, this, &SignalView::askAndSavePng);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SignalView::sampleNow);
    // Sets the texts and ends in refresh, so it must come after every widget is made.
    retranslate();
    resize(860, 720);
}

// Defined here because deleting the panels in m_panelOf needs the full Panel type, which the top
// of this file defines.
SignalView::~SignalView() = default;

// A span the box does not offer leaves the choice as it is.
void SignalView::setSpanMinutes(int minutes)
{
    const int index = m_span->findData(minutes);
    if (index >= 0)
        m_span->setCurrentIndex(index);
}

// Gives 0 when nothing is selected; refresh raises that to one minute.
int SignalView::spanMinutes() const
{
    return m_span->currentData().toInt();
}

// Null until refresh has made the quantity's panel, and null again while the quantity is not among
// those of the shown technology, although the hidden panel still exists.
SignalChart *SignalView::chart(Quantity quantity) const
{
    const auto it = m_panelOf.find(quantity);
    if (it == m_panelOf.end() || !quantitiesOf(m_shownTechnology).contains(quantity))
        return nullptr;
    return it->second->chart.get();
}

void SignalView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event can come while the timer already runs, for example when a minimized window is
    // restored; the check keeps that from adding an extra sample. Otherwise the first sample is
    // taken at once, not a second later.
    if (!m_timer.isActive()) {
        sampleNow();
        m_timer.start();
    }
}

void SignalView::hideEvent(QHideEvent *event)
{
    // A closed view costs nothing; its history stays for when it is shown again.
    m_timer.stop();
    QWidget::hideEvent(event);
}

void SignalView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void SignalView::retranslate()
{
    setWindowTitle(tr("Signal"));
    m_spanLabel->setText(tr("&Show:"));
    const QStringList spans{tr("Last minute"), tr("Last 5 minutes"), tr("Last 30 minutes")};
    // Stops at the shorter of the two lists, so an item without a text here keeps the one it has.
    for (int i = 0; i < m_span->count() && i < spans.size(); ++i)
        m_span->setItemText(i, spans.at(i));
    m_saveCsv->setText(inItsOwnDirection(tr("Save &CSV…")));
    m_saveCsv->setToolTip(tr("Save the samples of the last 30 minutes as a CSV file"));
    m_savePng->setText(inItsOwnDirection(tr("Save &PNG…")));
    m_savePng->setToolTip(tr("Save a picture of this window"));
    m_changesLabel->setText(tr("C&hanges of cell, area and technology:"));
    ChangeWords words;
    words.noNetwork = tr("no network");
    words.area = tr("area %1");
    words.cell = tr("cell %1");
    //: An LTE cell: %1 its identity, %2 and %3 its eNB ID in decimal and hex, %4 and %5 the sector
    words.lteCell = tr("%1 (eNB %2 / 0x%3, sector %4 / 0x%5)");
    // refresh needs the cell format for the network line, while the history needs the words for
    // its change marks.
    m_words = words;
    // Marks already stored keep the words they were made with; only later samples use the new
    // ones.
    m_history.setWords(words);
    // The values, notes and network line are translated when refresh writes them, so they change
    // language only through it.
    refresh();
}

// The sample is stored before the redraw, since refresh takes the newest entry as the end of its
// window.
void SignalView::sampleNow()
{
    m_history.add(m_reader.read(m_clock()));
    ++m_samples;
    refresh();
}

SignalView::Panel &SignalView::panel(Quantity quantity)
{
    // The operator adds an empty slot for a new quantity, which the code below fills. The map
    // holds pointers, so a Panel stays at its address when others are added.
    std::unique_ptr<Panel> &slot = m_panelOf[quantity];
    if (slot)
        return *slot;
    slot = std::make_unique<Panel>();
    Panel &p = *slot;
    p.box = new QWidget(this);
    p.box->setObjectName(objectNameFor("panel", quantity));
    auto *column = new QVBoxLayout(p.box);
    column->setContentsMargins(0, 0, 0, 0);
    p.name = new QLabel(QLatin1String(quantityInfo(quantity).label), p.box);
    p.name->setObjectName(objectNameFor("name", quantity));
    p.value = new QLabel(p.box);
    p.value->setObjectName(objectNameFor("value", quantity));
    QFont big = p.value->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    p.value->setFont(big);
    p.band = new QLabel(p.box);
    p.band->setObjectName(objectNameFor("band", quantity));
    QFont bold = p.band->font();
    bold.setBold(true);
    p.band->setFont(bold);
    p.stats = new QLabel(p.box);
    p.stats->setObjectName(objectNameFor("stats", quantity));
    for (QLabel *label : {p.name, p.value, p.band, p.stats}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    column->addStretch(1);
    p.chart = std::make_unique<SignalChart>(quantity, this);
    // The NR leg beside the LTE anchor, so NSA shows both at once; each in the catalogue's
    // order among the quantities of the same technologies.
    const Schema::QuantityRow &info = *valueRow(quantity).quantity;
    // Counts the earlier quantities with the same technologies: the third of such a set has two
    // before it and lands in row 2.
    int row = 0;
    for (int i = 0; i < int(quantity); ++i)
        row += valueRow(Quantity(i)).quantity->technologies == info.technologies ? 1 : 0;
    // Columns 0 and 1 hold the values and chart of the LTE side and of other technologies, columns
    // 2 and 3 those of the NR leg.
    const int leg = info.nrLeg ? 2 : 0;
    m_panels->addWidget(p.box, row, leg);
    m_panels->addWidget(p.chart->view(), row, leg + 1);
    // refresh shows both parts once the panel is in use.
    p.box->hide();
    p.chart->view()->hide();
    return p;
}

QString SignalView::valueText(Quantity quantity, std::optional<double> value) const
{
    if (!value)
        return tr("unknown");
    // The :: is needed: this member hides the free function of the same name, which gives the
    // number without its unit.
    return QStringLiteral("%1 %2").arg(::valueText(quantity, *value), QLatin1String(quantityInfo(quantity).unit));
}

QString SignalView::emptyChartText(Quantity quantity) const
{
    // Only LTE SINR over an AT source has a known reason for being absent; other cases get the
    // general text.
    if (quantity == Radio::quantityOf(Schema::ValueId::LteSinr) && sourceIsAt())
        return tr("No SINR over AT: the standard AT commands (3GPP TS 27.007) do not report LTE SINR.");
    return tr("The modem reports no %1.").arg(QLatin1String(quantityInfo(quantity).label));
}

void SignalView::describeForReaders(const Panel &p, Quantity quantity, std::optional<double> now, Band band)
{
    const QString label = QLatin1String(quantityInfo(quantity).label);
    //: For screen readers: the quantity, its value with its unit, its band ("RSRP -95 dBm, good")
    const QString name = band == Band::Unknown ? tr("%1 %2").arg(label, valueText(quantity, now))
                                               : tr("%1 %2, %3").arg(label, valueText(quantity, now), bandText(band));
    QStringList description;
    // Read back from the panel, so refresh must set the statistics and the note before it calls
    // this.
    for (const QString &line : {p.stats->text(), p.chart->note()})
        if (!line.isEmpty())
            description.append(line);
    const QString said = description.join(QStringLiteral(". "));
    // Set only when it changed: each change is an event the screen reader hears.
    QWidget *view = p.chart->view();
    if (view->accessibleName() != name)
        view->setAccessibleName(name);
    if (view->accessibleDescription() != said)
        view->setAccessibleDescription(said);
}

QString SignalView::bandText(Band band) const
{
    switch (band) {
    case Band::Excellent:
        return tr("excellent");
    case Band::Good:
        return tr("good");
    case Band::Fair:
        return tr("fair");
    case Band::Poor:
        return tr("poor");
    case Band::Unknown:
        break;
    }
    // Empty, not "unknown": the value label beside it already says that.
    return QString();
}

void SignalView::refresh()
{
    const SignalEntry *latest = m_history.latest();
    // The window ends at the newest sample, not at the present, so a history kept while the view
    // was hidden still shows its last stretch on redraw. The clock serves only an empty history.
    const QDateTime to = latest ? latest->sample.time : m_clock();
    const QDateTime from = to.addSecs(-60 * qMax(1, spanMinutes()));
    const Technology technology = latest ? latest->sample.technology : Technology::None;

    const ZemoSim::SourceProblem problem = ZemoSim::sourceProblem();
    m_problem->setVisible(!problem.isNone());
    m_problem->setText(problem.detail);

    QStringList network;
    if (technology != Technology::None) {
        network.append(technologyName(technology));
        // latest is not null here: a technology other than None can only have come from it.
        if (!latest->sample.area.isEmpty())
            network.append(tr("area %1").arg(latest->sample.area));
        if (!latest->sample.cell.isEmpty())
            network.append(tr("cell %1").arg(describeCell(technology, latest->sample.cell, m_words.lteCell)));
    } else {
        network.append(tr("No network"));
    }
    m_network->setText(network.join(QStringLiteral(" · ")));

    const QVector<Quantity> shown = quantitiesOf(technology);
    bool anyValue = false;
    // One known value within the span, of whichever quantity, is enough to draw the curves.
    for (const Quantity quantity : shown)
        anyValue = anyValue || m_history.stats(quantity, from).has_value();
    // A source that cannot give the values says why instead of a stack of empty plots.
    const bool curves = !shown.isEmpty() && (anyValue || problem.isNone());
    // The empty text and the panels exclude each other: one shows exactly when the other does not.
    m_empty->setVisible(!curves);
    m_empty->setText(shown.isEmpty() ? tr("The modem reports no network: there are no values to draw.")
                                     : tr("The modem gives none of these values."));
    // Covers the panels made so far, including those of a technology just left, which are hidden
    // here; missing ones are made further down.
    for (auto &[quantity, p] : m_panelOf) {
        p->box->setVisible(curves && shown.contains(quantity));
        // isVisibleTo ignores whether the window itself is on screen. isVisible would be false for
        // a hidden window and would hide its charts as well.
        p->chart->view()->setVisible(p->box->isVisibleTo(this));
    }
    m_shownTechnology = curves ? technology : Technology::None;
    const bool nrLeg = technology == Technology::NrNsa || technology == Technology::NrSa;
    // Only chart columns stretch. Standalone NR uses just the right pair, so the left gives up its
    // width; NSA shares it equally, and without NR the right takes none.
    m_panels->setColumnStretch(1, technology == Technology::NrSa ? 0 : 1);
    m_panels->setColumnStretch(3, nrLeg ? 1 : 0);
    if (!curves)
        return;

    bool first = true;
    for (const Quantity quantity : shown) {
        Panel &p = panel(quantity);
        p.box->show();
        p.chart->view()->show();
        // The big number is the newest sample's, so it can read "unknown" while the statistics
        // below still cover earlier values.
        const std::optional<double> now = latest->sample.value(quantity);
        p.value->setText(valueText(quantity, now));
        const Band band = bandOf(quantity, now);
        p.band->setText(bandText(band));
        // name() gives the #rrggbb form a style sheet takes: the excellent green 20, 120, 40
        // becomes #147828.
        p.band->setStyleSheet(QStringLiteral("color: %1").arg(bandTextColour(band).name()));
        const std::optional<SignalStats> stats = m_history.stats(quantity, from);
        p.stats->setText(stats ? tr("min %1 · avg %2 · max %3")
                                     .arg(::valueText(quantity, stats->min), ::valueText(quantity, stats->average),
                                          ::valueText(quantity, stats->max))
                               : QString());
        // The note explains an empty plot, so one known value within the span is enough to remove
        // it.
        p.chart->setNote(stats ? QString() : emptyChartText(quantity));
        describeForReaders(p, quantity, now, band);
        // The span goes over in milliseconds, 300000 for five minutes. Each chart gets the same
        // end time, so their time axes can agree; the flag is true for the first chart only.
        p.chart->show(m_history, 60 * 1000 * qint64(qMax(1, spanMinutes())), to, first);
        first = false;
    }

    // The list is made again only when it changed: a list made again is a list painted again.
    QStringList changes;
    // Walks from newest to oldest, so the latest change heads the list, and stops at the start of
    // the span. Samples that changed nothing add no line; times are turned from UTC to local.
    for (auto it = m_history.entries().rbegin(); it != m_history.entries().rend() && it->sample.time >= from; ++it) {
        if (!it->shownChange.isEmpty())
            changes.append(QStringLiteral("%1  %2").arg(
                it->sample.time.toLocalTime().toString(QStringLiteral("HH:mm:ss")), it->shownChange));
    }
    if (changes != m_shownChanges) {
        m_changes->clear();
        m_changes->addItems(changes);
        m_shownChanges = changes;
    }
}

// Writes all the samples kept, oldest first, whatever span is chosen.
QByteArray SignalView::csv() const
{
    QByteArray csv = SignalCsv::header();
    for (const SignalEntry &entry : m_history.entries())
        csv += SignalCsv::row(entry);
    return csv;
}

QByteArray SignalView::png()
{
    // The charts lay themselves out from posted events: let them, or the picture shows the
    // layout of the sample before.
    for (int round = 0; round < 5; ++round) {
        // Handling one event can post another, hence several rounds; the fixed number keeps a
        // steady flow of events from holding this up forever.
        QCoreApplication::sendPostedEvents();
        // User input waits, so a click cannot start a second save in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If the encoder writes nothing, the array stays empty, which savePng takes as failure.
    grab().toImage().save(&buffer, "PNG");
    return bytes;
}

// The writer returns an empty text on success and the reason otherwise. error must not be null, as
// it is written either way.
bool SignalView::saveCsv(const QString &fileName, QString *error) const
{
    *error = m_writer(fileName, csv());
    return error->isEmpty();
}

// Not const, unlike saveCsv: png() handles pending events, which may change the view.
bool SignalView::savePng(const QString &fileName, QString *error)
{
    const QByteArray picture = png();
    *error = picture.isEmpty() ? QStringLiteral("the picture could not be made") : m_writer(fileName, picture);
    return error->isEmpty();
}

// Tries the last folder used, then Documents, then the home folder; one that has been deleted or
// unplugged since counts as missing.
QString SignalView::suggestedSavePath(const QString &fileName)
{
    QString folder = lastSaveFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QDir(folder).filePath(fileName);
}

void SignalView::askAndSaveCsv()
{
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save the signal history"),
                                                          suggestedSavePath(QStringLiteral("signal.csv")),
                                                          tr("CSV files (*.csv)"));
    // A cancelled dialog gives an empty name, which changes no folder and saves nothing. The
    // folder is remembered before the save, so it stays even if writing fails.
    if (!fileName.isEmpty())
        lastSaveFolder() = QFileInfo(fileName).absolutePath();
    QString error;
    if (!fileName.isEmpty() && !saveCsv(fileName, &error))
        QMessageBox::warning(this, windowTitle(), tr("Cannot save %1: %2").arg(fileName, error));
}

// Shares its remembered folder with the CSV dialog. The picture is made after the dialog closes,
// so it shows the window as it is then.
void SignalView::askAndSavePng()
{
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save a picture of the signal"),
                                                          suggestedSavePath(QStringLiteral("signal.png")),
                                                          tr("PNG images (*.png)"));
    if (!fileName.isEmpty())
        lastSaveFolder() = QFileInfo(fileName).absolutePath();
    QString error;
    if (!fileName.isEmpty() && !savePng(fileName, &error))
        QMessageBox::warning(this, windowTitle(), tr("Cannot save %1: %2").arg(fileName, error));
}
