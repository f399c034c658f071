// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HostWindow.h"

#include <SignalReader.h>
#include <SimulatedSiblings.h>

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

// Builds the connection manager's main window and keeps its lines about the modem in step with the
// state the host reports. The setters for problem and presence only store their values and call
// updateNetworkStatus(), which combines them with the siblings' name and type and fills the
// labels. The labels exist with or without chrome, so those methods write to them unchecked.
// Requests leave as signals, and the first close and the first appearance are each reported once,
// as closing() and placed().
HostWindow::HostWindow(const QString &modemName, bool live, SimulatedSiblings *siblings, bool statusBarPresent,
                       bool chrome)
    : m_siblings(siblings)
    , m_statusBarPresent(statusBarPresent)
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(tr("Connection Manager"));

    m_diagnosticsAction = new QAction(tr("&Diagnostics..."), this);
    m_diagnosticsAction->setObjectName(QStringLiteral("HostWindow_actionDiagnostics"));
    m_diagnosticsAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    m_diagnosticsAction->setStatusTip(tr("Show what the modem reports"));
    // The window only passes the request on; menu, toolbar, shortcut and push button all end in
    // this one signal.
    connect(m_diagnosticsAction, &QAction::triggered, this, &HostWindow::diagnosticsRequested);

    m_signalAction = new QAction(tr("&Signal..."), this);
    m_signalAction->setObjectName(QStringLiteral("HostWindow_actionSignal"));
    m_signalAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    m_signalAction->setStatusTip(tr("Watch the signal while you place the modem"));
    connect(m_signalAction, &QAction::triggered, this, &HostWindow::signalViewRequested);

    auto *quit = new QAction(tr("&Quit"), this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // The menu bar also asks the session bus for a global menu: headless runs, which may have
    // no session bus, never build it.
    if (chrome) {
        QMenu *file = menuBar()->addMenu(tr("&File"));
        file->addAction(quit);
        QMenu *tools = menuBar()->addMenu(tr("&Tools"));
        tools->addAction(m_diagnosticsAction);
        tools->addAction(m_signalAction);

        QToolBar *toolBar = addToolBar(tr("Main"));
        toolBar->setMovable(false);
        toolBar->addAction(m_diagnosticsAction);
        toolBar->addAction(m_signalAction);
        // The overflow button a narrow window shows; a screen reader would call it nothing.
        if (auto *more = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(tr("More tools"));
    } else {
        // With no menu or toolbar to hold them, the actions hang on the window itself, which keeps
        // their shortcuts working.
        addAction(quit);
        addAction(m_diagnosticsAction);
        addAction(m_signalAction);
    }

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_networkLabel = new QLabel(central);
    QFont big = m_networkLabel->font();
    // Scaled from the label's own font, so it follows the application's: 9 points become 14.4.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_networkLabel->setFont(big);
    m_networkLabel->setAlignment(Qt::AlignCenter);
    auto *modem = new QLabel(live ? tr("Modem: %1").arg(modemName) : tr("Simulated modem: %1").arg(modemName), central);
    modem->setAlignment(Qt::AlignCenter);
    auto *diagnostics = new QPushButton(tr("Diagnostics..."), central);
    diagnostics->setObjectName(QStringLiteral("HostWindow_pushButtonDiagnostics"));
    connect(diagnostics, &QPushButton::clicked, m_diagnosticsAction, &QAction::trigger);
    m_networkLabel->setObjectName(QStringLiteral("HostWindow_labelModemStatus"));
    m_networkLabel->setWordWrap(true);
    m_noticeLabel = new QLabel(central);
    m_noticeLabel->setObjectName(QStringLiteral("HostWindow_labelNotice"));
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->hide();
    m_hintLabel = new QLabel(central);
    m_hintLabel->setObjectName(QStringLiteral("HostWindow_labelModemHint"));
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setWordWrap(true);
    // Some hints contain a command, such as "systemctl start ModemManager", which the user can
    // select and copy.
    m_hintLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hintLabel->hide();
    layout->addStretch(1);
    layout->addWidget(m_noticeLabel);
    layout->addWidget(m_networkLabel);
    layout->addWidget(m_hintLabel);
    layout->addWidget(modem);
    layout->addSpacing(12);
    layout->addWidget(diagnostics, 0, Qt::AlignCenter);
    layout->addStretch(1);
    setCentralWidget(central);

    // Made in both modes, because updateNetworkStatus(), setNotice() and showReadAt() use these
    // labels without a null check.
    m_networkName = new QLabel(this);
    m_networkName->setObjectName(QStringLiteral("HostWindow_labelNetworkName"));
    m_networkType = new QLabel(this);
    m_networkType->setObjectName(QStringLiteral("HostWindow_labelNetworkType"));
    m_statusNotice = new QLabel(this);
    m_statusNotice->setObjectName(QStringLiteral("HostWindow_labelStatusNotice"));
    m_statusNotice->hide();
    m_readAt = new QLabel(this);
    m_readAt->setObjectName(QStringLiteral("HostWindow_labelReadAt"));
    if (chrome) {
        // A long line is cut by the status bar's width; the tooltip has it whole.
        m_networkName->setMinimumWidth(1);
        m_statusNotice->setMinimumWidth(1);
        statusBar()->addWidget(m_statusNotice, 1);
        statusBar()->addWidget(m_networkName, 1);
        // Permanent widgets stay visible while a temporary message, such as an action's status
        // tip, covers the ones added with addWidget().
        statusBar()->addPermanentWidget(m_readAt);
        statusBar()->addPermanentWidget(m_networkType);
    } else {
        // In no layout and no status bar, these children would otherwise appear in the window's
        // corner, over its content.
        m_networkName->hide();
        m_networkType->hide();
        m_readAt->hide();
    }

    // The presence starts as Absent, so no network is shown until setModemState() or
    // setModemPresent() reports a modem that is read.
    updateNetworkStatus();
    resize(560, 360);
}

void HostWindow::updateNetworkStatus()
{
    QString name;
    QString type;
    // A result of 0 means the sibling answered. Without a status-bar sibling neither call is made,
    // and the name falls back to "No service".
    const bool haveName = m_statusBarPresent && m_siblings->statusBar.IGetServiceName(name) == 0;
    const bool haveType = m_statusBarPresent && m_siblings->statusBar.IGetNetworkType(type) == 0;
    // The status bar says which 5G it is, as the signal view does.
    if (haveType)
        type = Radio::statusBarNetworkType(currentTechnology(), type);
    const QString shownName = haveName && !name.isEmpty() ? name : tr("No service");
    const QString network = haveType && !type.isEmpty() ? QStringLiteral("%1 · %2").arg(shownName, type) : shownName;
    const QString status = ModemStatus::text(m_problem, m_presence, network);
    // Presence alone is not enough, since a problem can hide the network of a modem that was read;
    // equal texts alone are not enough either, since a service name could match a status message.
    const bool showsNetwork = status == network && m_presence == ModemStatus::Presence::Read;
    // For "Meridian Mobile · HSPA+" the status bar splits the line: the name here, the type in its
    // own label. Any other message goes here whole and the type is emptied, so no old type stays
    // beside it.
    m_networkName->setText(showsNetwork ? shownName : status);
    m_networkName->setToolTip(status);
    m_networkType->setText(showsNetwork && haveType ? type : QString());
    m_networkLabel->setText(status);
    const QString hint = ModemStatus::hides(m_problem) ? ModemStatus::hint(m_problem) : QString();
    m_hintLabel->setText(hint);
    m_hintLabel->setVisible(!hint.isEmpty());
}

// Both values are stored before the one update, so the window never shows a new problem with an
// old presence.
void HostWindow::setModemState(const ZemoSim::SourceProblem &problem, ModemStatus::Presence presence)
{
    m_problem = problem;
    m_presence = presence;
    updateNetworkStatus();
}

// Keeps the last problem: if that one hides the modem's state, its text still wins over the
// network even when present is true.
void HostWindow::setModemPresent(bool present)
{
    setModemState(m_problem, present ? ModemStatus::Presence::Read : ModemStatus::Presence::Absent);
}

// An empty notice hides both labels. The status bar's copy also needs chrome, as without a status
// bar it would lie over the window's content.
void HostWindow::setNotice(const QString &notice)
{
    m_noticeLabel->setText(notice);
    m_noticeLabel->setVisible(!notice.isEmpty());
    m_statusNotice->setText(notice);
    m_statusNotice->setToolTip(notice);
    m_statusNotice->setVisible(m_chrome && !notice.isEmpty());
}

void HostWindow::showReadAt(const QTime &time)
{
    m_readAt->setText(tr("Read at %1").arg(time.toString(QStringLiteral("HH:mm:ss"))));
    m_readAt->setToolTip(tr("The diagnostics window read the modem at %1").arg(time.toString(Qt::ISODate)));
}

QString HostWindow::readAt() const
{
    return m_readAt->text();
}

// Returns the text of the last update and asks no sibling. PluginHost::applyModemState() compares
// it before and after a change to log only new lines.
QString HostWindow::networkStatus() const
{
    return m_networkLabel->text();
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // Set before the signal goes out, so a close() called from a handler, or a later one, does
        // not announce the closing again.
        m_closing = true;
        emit closing();
    }
    event->accept();
}

// The show event comes before the window is on the screen, so placed() is not sent from here
// directly: a normal window waits for its first expose event, one kept off the screen for the next
// turn of the event loop.
void HostWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window kept off the screen is never exposed: it is where it will stay once shown.
    if (!m_placedSent && testAttribute(Qt::WA_DontShowOnScreen)) {
        m_placedSent = true;
        // Deferred so that show() returns first; the host's slot opens the diagnostics window and
        // may close this one.
        QTimer::singleShot(0, this, &HostWindow::placed);
        return;
    }
    if (!m_placedSent && windowHandle()) {
        // The window can be shown again before its first exposure; removing the filter first keeps
        // it installed just once.
        windowHandle()->removeEventFilter(this);
        windowHandle()->installEventFilter(this);
    }
}

// Expose events go to the QWindow, not to this widget, hence the filter. They also arrive when a
// window becomes hidden, so isExposed() is checked as well.
bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed() && !m_placedSent) {
        m_placedSent = true;
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &HostWindow::placed);
    }
    // The event is passed on even when it was the awaited one, so the window still gets painted.
    return QMainWindow::eventFilter(watched, event);
}

QString HostWindow::hint() const
{
    return m_hintLabel->text();
}

QString HostWindow::notice() const
{
    return m_noticeLabel->text();
}
