// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Both diagnostics dialogs as a user meets them: the host's font, the shipped configuration,
// profiles and translations.

#include <HostStyle.h>
#include <PluginFixture.h>
#include <TestSupport.h>

#include <Change.h>
#include <DialogShell.h>
#include <DiagnosticsUIPlugin.h>
#include <ExtendDialog.h>
#include <SimulatedSiblings.h>
#include <ZemoSimulator.h>

#include <QtCompat.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Looked up in each test to tell the two dialogs apart: findChild gives null in a dialog without a
// widget of this name, and the test then takes its path for the CDMA list.
const QString tabWidgetName = DialogShell::objectName(QStringLiteral("tabWidgetDiag"));

// Every row label's name starts so; a value label's ends in "Value".
QString rowLabelPattern()
{
    // The pattern is tied to the start of the name only, so that a caller can append its own
    // ending. Escaping keeps a character of the name that is special in a regular expression
    // literal.
    return QLatin1Char('^') + QRegularExpression::escape(DialogShell::nameLabelObjectName(QString()));
}

// Picks the labels by object name, then drops the hidden ones. isVisibleTo asks whether the label
// would show if the area did, so rows the dialog has hidden are left out whatever the state of the
// windows above.
QList<QLabel *> valueLabels(QWidget *area)
{
    QList<QLabel *> labels;
    const QList<QLabel *> all =
        area->findChildren<QLabel *>(QRegularExpression(rowLabelPattern() + QStringLiteral(".*Value$")));
    for (QLabel *label : all) {
        if (label->isVisibleTo(area))
            labels.append(label);
    }
    return labels;
}

// Whether the whole text fits the label's contents, laid out as the label lays it out.
bool fitsLabel(const QLabel *label, QString *why)
{
    const QRect area = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    // The height of 1 << 20 pixels is practically unlimited, so only the width constrains the
    // layout. A single word longer than the label cannot wrap and comes back wider than the area,
    // which the width test at the end catches.
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 1 << 20), flags, label->text());
    // A row a pixel short of a line still shows that line.
    const int linesHeld = qMax(1, qRound(area.height() / qreal(metrics.lineSpacing())));
    // Both heights are rounded to whole lines. At a line spacing of 16, a height of 31 counts as
    // two lines (1.94) and one of 23 as one (1.44). At least one line is assumed, so a very low
    // label passes here and is left to holdsTextHeight.
    const int linesNeeded = qMax(1, qRound(needed.height() / qreal(metrics.lineSpacing())));
    *why = QStringLiteral("%1 \"%2\" needs %3 px and %4 lines, has %5 px and %6 lines")
               .arg(label->objectName(), label->text())
               .arg(needed.width())
               .arg(linesNeeded)
               .arg(area.width())
               .arg(linesHeld);
    return needed.width() <= area.width() && linesNeeded <= linesHeld;
}

// Whether the label is given the whole height its text needs: a squeezed row cuts the top and
// bottom of its text (descenders first), however wide the label is.
bool holdsTextHeight(const QLabel *label, QString *why)
{
    // A QLabel keeps its margin inside the contents rectangle, so it comes off on all four sides:
    // a margin of 2 leaves 96 x 16 of 100 x 20. The text is then wrapped at that narrower width.
    const QRect area = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(),
                                                                     label->margin()));
    const QFontMetrics metrics(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 1 << 20), flags, label->text());
    *why = QStringLiteral("%1 \"%2\" needs %3 px high, is given %4 px")
               .arg(label->objectName(), label->text())
               .arg(needed.height())
               .arg(area.height());
    // Compared in exact pixels, unlike fitsLabel: text 17 high in 16 pixels fails here, while
    // fitsLabel rounds the same label to one full line.
    return area.height() >= needed.height();
}

// The name and value labels of the rows shown on a page (or in the CDMA list).
QList<QLabel *> rowLabels(QWidget *area)
{
    QList<QLabel *> labels;
    // Without the "Value" ending the pattern matches the name labels and the value labels alike.
    const QList<QLabel *> all = area->findChildren<QLabel *>(QRegularExpression(rowLabelPattern()));
    for (QLabel *label : all) {
        if (label->isVisibleTo(area))
            labels.append(label);
    }
    return labels;
}

}

// Runs the real plug-in against a simulated device and checks what its dialogs show and how they
// react to keys and mouse. The font is set once for the whole run; each data row then gets a new
// fixture and configuration in init, brings up its window through open, and is torn down in
// cleanup. A test therefore starts with open and must stop if that gives null. The fixture owns
// the host that the dialog is found under, so a dialog pointer must not be kept past cleanup.
class tst_UserView : public QObject
{
    Q_OBJECT

public:
    // Scaled as the host scales its windows: on a screen above 96 DPI the fit rules below
    // hold as they do at 96 (tests/highdpi runs them there).
    static void initMain() { QtCompat::enableHighDpiScaling(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everythingFits_data();
    void everythingFits();
    void tooLongValueIsElided_data();
    void tooLongValueIsElided();
    void valueCopiedWithKeyboardAndMouse();
    void keyboard_data();
    void keyboard();

private:
    // Opens the diagnostics window of a shipped profile in a language; null on failure.
    ExtendDialog *open(const QString &profile, const QString &language);

    std::unique_ptr<PluginFixture> m_fixture;
};

void tst_UserView::initTestCase()
{
    // Silences debug output of the default category only; warnings, such as the one open prints
    // for a bad profile, still appear.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // QTest measures fonts that belong to no widget at 96 dpi, the widgets' own at their screen's
    // dpi; the host measures both alike (the CDMA rows' heights come from the former).
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    // Set before any dialog exists, since the text measurements in these tests depend on the font.
    QApplication::setFont(HostStyle::font());
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void tst_UserView::init()
{
    ZemoSim::reset();
    m_fixture = std::make_unique<PluginFixture>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(m_fixture->base().copyConfig(shippedConfigPath()));
}

void tst_UserView::cleanup()
{
    // The result is kept and verified last because a failing QVERIFY returns at once, which would
    // leave the fixture and the translation in place for the next row. A missing fixture counts as
    // torn down.
    const bool singletonsGone = !m_fixture || m_fixture->tearDown();
    m_fixture.reset();
    Change::removeTranslation();
    QVERIFY(singletonsGone);
}

// The steps build on each other: translation, device profile, sibling plug-ins, plug-in start,
// then the window. Any failing step gives null, so callers verify the pointer before using it.
ExtendDialog *tst_UserView::open(const QString &profile, const QString &language)
{
    if (!Change::installTranslation(buildBaseDir() + QStringLiteral("/translations"), QStringLiteral("DiagnosisPlugin"),
                                    language))
        return nullptr;
    QString error;
    if (!ZemoSim::loadProfile(sourceDir() + QStringLiteral("/profiles/%1.json").arg(profile), &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    // Takes the host section of the profile just loaded, so it has to come after loadProfile and
    // before the plug-in starts.
    m_fixture->siblings().configure(ZemoSim::hostSection());
    DiagnosticsUIPlugin *plugin = m_fixture->startPlugin();
    if (!plugin)
        return nullptr;
    // One fixed host size for every row, so that results of different profiles and languages can
    // be compared.
    m_fixture->host()->resize(560, 360);
    m_fixture->host()->show();
    if (!plugin->ShowWindow(m_fixture->host()))
        return nullptr;
    // A successful ShowWindow does not say which dialog it opened, so the first visible one under
    // the host is taken. If none is visible, the result is null as well.
    const QList<ExtendDialog *> dialogs = m_fixture->host()->findChildren<ExtendDialog *>();
    for (ExtendDialog *dialog : dialogs) {
        if (dialog->isVisible()) {
            // Waits until the window system has really put the window up; geometry and focus are
            // not reliable before that.
            if (!QTest::qWaitForWindowExposed(dialog))
                return nullptr;
            return dialog;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

void tst_UserView::everythingFits_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("page");

    // Two languages, six profiles and four pages make 48 rows, named like "de lte page 2"; the
    // CDMA window adds one per language, 50 in all.
    for (const char *language : {"en", "de"}) {
        for (const char *profile : {"wcdma", "lte", "5g-nsa", "5g-sa", "td-scdma", "no-device"}) {
            for (int page = 0; page < 4; ++page)
                QTest::addRow("%s %s page %d", profile, language, page) << profile << language << page;
        }
        // This dialog has no pages, so the page number is only a filler.
        QTest::addRow("cdma %s", language) << "cdma" << language << 0;
    }
}

void tst_UserView::everythingFits()
{
    QFETCH(QString, profile);
    QFETCH(QString, language);
    QFETCH(int, page);

    ExtendDialog *dialog = open(profile, language);
    QVERIFY(dialog);
    // The widget the labels are searched in and measured against. It narrows from the dialog to
    // the page, and to the scrolled content where the page scrolls.
    QWidget *area = dialog;
    if (auto *tabs = dialog->findChild<QTabWidget *>(tabWidgetName)) {
        // Ties the dialog to the page loop of the data function: a page added to the dialog fails
        // here instead of going unchecked.
        QCOMPARE(tabs->count(), 4);
        tabs->setCurrentIndex(page);
        // Lets layout work posted by the page change finish before anything is measured.
        QCoreApplication::processEvents();
        area = tabs->widget(page);
        // A page with more rows than the window has room for scrolls: its rows fit in what
        // scrolls, and nothing is cut at the side.
        if (auto *scroll = qobject_cast<QScrollArea *>(area)) {
            QVERIFY(scroll->widget());
            // The scroll bar goes once the area has taken the page's rows for the network.
            QTRY_VERIFY2(
                scroll->widget()->width() <= scroll->viewport()->width(),
                qPrintable(
                    QStringLiteral("%1 wide in %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
            // From here on positions are relative to the content, so a row below the visible part
            // still counts as inside.
            area = scroll->widget();
        }
        QTabBar *bar = tabs->tabBar();
        // QTabBar keeps its scroll buttons as children even while they are not needed, so their
        // visibility is tested, not their presence.
        const QList<QToolButton *> scrollButtons = bar->findChildren<QToolButton *>();
        for (QToolButton *button : scrollButtons)
            QVERIFY2(!button->isVisible(), "the tab bar shows scroll buttons");
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            QVERIFY2(bar->rect().contains(tab), qPrintable(bar->tabText(i)));
            const int textWidth = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            // Strictly less: a text of 60 in a tab of 60 would touch both edges.
            QVERIFY2(textWidth < tab.width(), qPrintable(QStringLiteral("\"%1\" is %2 wide in a %3 tab")
                                                             .arg(bar->tabText(i))
                                                             .arg(textWidth)
                                                             .arg(tab.width())));
        }
    } else {
        // Only this profile may come without tabs. Otherwise a missing tab widget would go
        // unnoticed and the whole dialog be measured as one page.
        QCOMPARE(profile, QStringLiteral("cdma"));
    }

    const QList<QLabel *> labels = valueLabels(area);
    // With no labels the loops below would pass without checking anything.
    QVERIFY(!labels.isEmpty());
    for (QLabel *label : labels) {
        QString why;
        QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
        QVERIFY2(fitsLabel(label, &why), qPrintable(why));
        // The whole label must lie inside the area: one 40 wide at x = 170 reaches 210 and fails
        // in an area 200 wide.
        QVERIFY2(QRect(QPoint(0, 0), area->size()).contains(QRect(label->mapTo(area, QPoint(0, 0)), label->size())),
                 qPrintable(label->objectName()));
        // A property that was never set reads as false, so a label without it passes too.
        QVERIFY2(!label->property("elided").toBool(), qPrintable(why));
        QVERIFY2(label->toolTip().isEmpty(), qPrintable(label->objectName()));
    }
    for (QLabel *label : rowLabels(area)) {
        QString why;
        QVERIFY2(holdsTextHeight(label, &why), qPrintable(why));
    }
}

// clang-format off
void tst_UserView::tooLongValueIsElided_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    // A run of digits offers no place to wrap, so it overflows in width; the next row's 519
    // characters can wrap and overflow in height instead.
    QTest::newRow("one long word") << "wcdma" << DialogShell::valueLabelObjectName(QStringLiteral("IMEI"))
                                   << "35274810482913835274810482913835274810482913835274810482913";
    QTest::newRow("words that wrap past the row")
        << "wcdma" << DialogShell::valueLabelObjectName(QStringLiteral("IMEI"))
        << QString(QStringLiteral("internet meridian example ")).repeated(20).trimmed();
    QTest::newRow("CDMA row") << "cdma" << DialogShell::valueLabelObjectName(QStringLiteral("IDS_DIAGNOSE_MEID"))
                              << "A1000031F4C2D7A1000031F4C2D7A1000031F4C2D7A1000031F4C2D7";
}
// clang-format on

void tst_UserView::tooLongValueIsElided()
{
    QFETCH(QString, profile);
    QFETCH(QString, label);
    QFETCH(QString, value);

    ExtendDialog *dialog = open(profile, QStringLiteral("en"));
    QVERIFY(dialog);
    auto *valueLabel = dialog->findChild<QLabel *>(label);
    QVERIFY(valueLabel);
    // Kept to put back at the end, as a value known to fit.
    const QString fitting = valueLabel->text();
    valueLabel->setText(value);
    // The label keeps its place in the fixed-size window; a wrapped text gets no more height
    // than the row has.
    valueLabel->setMaximumHeight(valueLabel->height());
    QCoreApplication::processEvents();
    // Paints the label at once, without waiting for a paint event, so that the properties read
    // below belong to the new text.
    valueLabel->grab();

    // Eliding must not touch the text itself, which stays whole; the shortened form is found only
    // in displayedText.
    QCOMPARE(valueLabel->text(), value);
    QVERIFY(valueLabel->property("elided").toBool());
    const QString shown = valueLabel->property("displayedText").toString();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // Drops the ellipsis and turns line breaks into spaces, so that what is left can be compared
    // as the beginning of the value: "internet", a line break, "meridian…" becomes "internet
    // meridian".
    QString start = shown;
    start.chop(1);
    start.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY2(QString(value).simplified().startsWith(start.simplified()), qPrintable(shown));
    QCOMPARE(valueLabel->toolTip(), value);

    // Back to a value that fits: drawn whole, no tooltip.
    valueLabel->setText(fitting);
    valueLabel->grab();
    QVERIFY(!valueLabel->property("elided").toBool());
    QCOMPARE(valueLabel->property("displayedText").toString(), fitting);
    QVERIFY(valueLabel->toolTip().isEmpty());
}

void tst_UserView::valueCopiedWithKeyboardAndMouse()
{
    ExtendDialog *dialog = open(QStringLiteral("wcdma"), QStringLiteral("en"));
    QVERIFY(dialog);
    auto *iccid = dialog->findChild<QLabel *>(DialogShell::valueLabelObjectName(QStringLiteral("ICCID")));
    auto *tabs = dialog->findChild<QTabWidget *>(tabWidgetName);
    QVERIFY(iccid && tabs);
    // A label on a hidden page cannot hold the focus. The call works only while the label is a
    // direct child of its page.
    tabs->setCurrentWidget(iccid->parentWidget());
    QCoreApplication::processEvents();
    QCOMPARE(iccid->text(), QStringLiteral("89010100123456789017"));
    QVERIFY(iccid->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // Keyboard: focus, select everything, copy.
    QApplication::clipboard()->clear();
    iccid->setFocus(Qt::TabFocusReason);
    QVERIFY(iccid->hasFocus());
    // The clipboard was emptied above, so the text found there afterwards can only come from this
    // copy.
    QTest::keyClick(iccid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(iccid->selectedText(), iccid->text());
    QTest::keyClick(iccid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), iccid->text());

    // Mouse: a double click selects the value.
    iccid->setSelection(0, 0);
    // Makes sure the selection left by Ctrl+A is gone, or the double click would prove nothing.
    QVERIFY(iccid->selectedText().isEmpty());
    // Five pixels in and at half height, the click lands on the text. A double click selects a
    // word, and this value is a single run of digits.
    QTest::mouseDClick(iccid, Qt::LeftButton, Qt::NoModifier, QPoint(5, iccid->height() / 2));
    QCOMPARE(iccid->selectedText(), iccid->text());
}

// clang-format off
void tst_UserView::keyboard_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedPage"); // -1: the window closed

    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+Tab: next page") << "wcdma" << 0 << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("Ctrl+Tab on the last page: the first") << "wcdma" << 3 << int(Qt::Key_Tab) << ctrl << 0;
    // Qt reports Shift+Tab as Key_Backtab, so these rows send that key together with both
    // modifiers.
    QTest::newRow("Ctrl+Shift+Tab: previous page")
        << "wcdma" << 2 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab on the first page: the last")
        << "wcdma" << 0 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 3;
    QTest::newRow("Ctrl+PgDown: next page") << "wcdma" << 1 << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("Ctrl+PgUp: previous page") << "wcdma" << 1 << int(Qt::Key_PageUp) << ctrl << 0;
    QTest::newRow("Ctrl+PgUp on the first page: the last") << "lte" << 0 << int(Qt::Key_PageUp) << ctrl << 3;
    QTest::newRow("Escape closes") << "wcdma" << 0 << int(Qt::Key_Escape) << 0 << -1;
    QTest::newRow("Escape closes the CDMA window") << "cdma" << 0 << int(Qt::Key_Escape) << 0 << -1;
    // Tab: every button is reached from the initial focus, Cancel.
    QTest::newRow("Tab reaches the buttons") << "wcdma" << 0 << int(Qt::Key_Tab) << 0 << 0;
    QTest::newRow("Tab reaches the CDMA buttons") << "cdma" << 0 << int(Qt::Key_Tab) << 0 << 0;
}
// clang-format on

void tst_UserView::keyboard()
{
    QFETCH(QString, profile);
    QFETCH(int, startPage);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedPage);

    // Closing may delete the dialog; the guarded pointer then turns null instead of dangling.
    QPointer<ExtendDialog> dialog = open(profile, QStringLiteral("en"));
    QVERIFY(dialog);
    QApplication::setActiveWindow(dialog);
    // Without an active window there is no focus widget, and the checks below would have nothing
    // to send keys to.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *tabs = dialog->findChild<QTabWidget *>(tabWidgetName);
    if (tabs)
        tabs->setCurrentIndex(startPage);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Read after the page change, so switching pages must not move the focus off Cancel. Only the
    // end of the name is compared, which lets one check serve both dialogs.
    QVERIFY2(focus->objectName().endsWith(QLatin1String("Cancel")), qPrintable(focus->objectName()));

    // Plain Tab is checked by walking the focus chain, not by a page number, so expectedPage is
    // not used on this path.
    if (key == Qt::Key_Tab && modifiers == 0) {
        QSet<QString> reached;
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        QVERIFY(buttons.size() >= 2);
        // The limit of 100 presses ends the walk when a button cannot be reached. Cancel, focused
        // at the start, counts only once Tab comes back to it, so the chain has to go full circle.
        for (int press = 0; press < 100 && reached.size() < buttons.size(); ++press) {
            // Each press goes to whichever widget holds the focus now, as a real key would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget()))
                reached.insert(button->objectName());
        }
        for (QPushButton *button : buttons)
            QVERIFY2(reached.contains(button->objectName()), qPrintable(button->objectName()));
        return;
    }

    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    if (expectedPage < 0) {
        // Deleted or merely hidden, both count as closed.
        QVERIFY(!dialog || !dialog->isVisible());
        return;
    }
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), expectedPage);
}

// The generated main calls initMain before it creates the QApplication, which is when high-DPI
// scaling has to be chosen.
QTEST_MAIN(tst_UserView)
#include "tst_userview.moc"
