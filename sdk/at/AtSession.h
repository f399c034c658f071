// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One conversation with a modem on its AT port, on the source's thread: opens the port,
// initialises the modem, reads its identity once and its state every second (and on its
// registration reports), publishes the profile and posts the device events. One command at a
// time, each with a timeout, so a dead modem never holds anything up.

#include "AtCommandTable.h"
#include "AtFramer.h"
#include "AtParsers.h"
#include "AtProfile.h"
#include "SourceProblem.h"

#include <QJsonObject>
#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <mutex>

namespace ZemoSim {
class ProfileSink;
}

namespace At {

class AtPort;

// The report modes the client asked for (AT+CREG=n, AT+CGREG=n / AT+CEREG=n), shared between
// the caller's thread and the session.
struct ReportModes
{
    std::mutex mutex;
    int cs = 2;
    int ps = 2;
};

class AtSession : public QObject
{
    Q_OBJECT

public:
    // Never shorter: a modem answering after 2.9 s is slow, not gone.
    static constexpr int kCommandTimeoutMs = 3000;
    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kReopenIntervalMs = 1000;
    // Unsolicited registration reports start at most one extra pass in this time, however many
    // arrive (a flood of one a millisecond must not saturate the line).
    static constexpr int kMinPassSpacingMs = 250;
    // After opening and after a pass found itself out of step: what arrives until the line has
    // been quiet this long is a late reply and dropped, but the wait ends after kSettleMaxMs.
    static constexpr int kSettleQuietMs = 100;
    static constexpr int kSettleMaxMs = 600;
    // Passes dropped in a row before the modem counts as not answering.
    static constexpr int kMaxDroppedPasses = 4;

    // How long the session waits for what; the constants above unless a test or fuzzer drives
    // the session faster.
    struct Timing
    {
        int commandTimeoutMs = kCommandTimeoutMs;
        int pollIntervalMs = kPollIntervalMs;
        int reopenIntervalMs = kReopenIntervalMs;
        int minPassSpacingMs = kMinPassSpacingMs;
        int settleQuietMs = kSettleQuietMs;
        int settleMaxMs = kSettleMaxMs;
    };

    AtSession(const QString &target, ZemoSim::ProfileSink *sink, ReportModes *modes, QObject *parent = nullptr);
    // Over a port of the caller's (the session takes it as its child).
    AtSession(AtPort *port, const Timing &timing, ZemoSim::ProfileSink *sink, ReportModes *modes,
              QObject *parent = nullptr);
    ~AtSession() override;

    void start();
    // The client changed a report mode: sent to the modem before the next read.
    void reportModesChanged();

private:
    void openPort();
    void portOpened();
    void portLost(int event);
    void received(const QByteArray &bytes);
    void commandTimedOut();

    // Drops what is on the line, waits until it is quiet, then starts the next pass with the
    // modem's state read from the start (identity included when the modem is new).
    void resynchronise();
    void settled();
    void outOfStep();
    void doubtfulReply();
    void modemReplaced();

    void sendNext();
    void replied(const AtResponse &response);
    void checkIdentity(const AtResponse &response);
    // reportModeCommands() of the modes the client wants.
    QList<Command> reportModes();
    void requestPass();
    void beginPass(bool synchronise = false);
    void passDone();
    void publishState(bool readWhole = true);
    void report(const ZemoSim::SourceProblem &problem);

    QString m_target;
    Timing m_timing;
    ZemoSim::ProfileSink *m_sink;
    ReportModes *m_modes;
    AtPort *m_port;
    AtResponseFramer m_framer;
    QTimer m_commandTimer;
    QElapsedTimer m_commandClock; // since the command went out
    QTimer m_pollTimer;
    QTimer m_reopenTimer;
    QTimer m_spacingTimer;
    QElapsedTimer m_passClock; // since the last pass began
    QTimer m_settleTimer;
    QElapsedTimer m_settleClock;

    CommandQueue m_queue;
    // The pass's commands after the first page's, queued once those are answered.
    QList<Command> m_laterInPass;
    bool m_firstPageDue = false;   // the first page is published before m_laterInPass goes out
    QList<Command> m_modeCommands; // reportModeCommands() of the modes below
    int m_modeCommandsCs = -1;
    int m_modeCommandsPs = -1;
    Command m_current;
    bool m_waiting = false; // a command is out
    bool m_settling = false;
    bool m_inPass = false;
    bool m_passAgain = false;
    bool m_passDropped = false; // the pass found itself out of step
    bool m_modesChanged = false;
    bool m_needIdentity = true;
    bool m_passReadsIdentity = false;
    bool m_checkPending = false;     // the IMEI is read again after the queue
    bool m_checkingIdentity = false; // the command out is that read
    bool m_replaced = false;         // the identity check found another modem
    bool m_announced = false;        // 6000 posted for this appearance
    bool m_ready = false;            // 6014 posted for this appearance
    int m_droppedPasses = 0;

    ModemState freshState() const;

    ModemState m_state;
    ModemState m_stateBefore; // as it was when the pass began: a dropped pass leaves nothing
    QJsonObject m_published;
    ZemoSim::SourceProblem m_problem;
    bool m_publishFailed = false;
};

} // namespace At
