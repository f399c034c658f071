// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One conversation with a modem on its AT port, on the source's thread: opens the port,
// initialises the modem, reads its identity once and its state every second (and on its
// registration reports), publishes the profile and posts the device events. One command at a
// time, each with a timeout, so a dead modem never holds anything up.

#include "AtFramer.h"
#include "AtParsers.h"
#include "AtProfile.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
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
    static constexpr int kCommandTimeoutMs = 3000;
    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kReopenIntervalMs = 1000;

    AtSession(const QString &target, ZemoSim::ProfileSink *sink, ReportModes *modes, QObject *parent = nullptr);
    ~AtSession() override;

    void start();
    // The client changed a report mode: sent to the modem before the next read.
    void reportModesChanged();

private:
    using Handler = std::function<void(const AtResponse &)>;
    struct Step
    {
        QByteArray command;
        Handler done;
    };

    void openPort();
    void portOpened();
    void portLost(int event);
    void received(const QByteArray &bytes);
    void commandTimedOut();

    void add(const QByteArray &command, Handler done = Handler());
    void addFirst(const QByteArray &command, Handler done = Handler());
    void sendNext();

    void addInitSteps();
    void addReportModeSteps();
    void addIdentitySteps();
    void addStateSteps();
    void beginPass();
    void passDone();
    void publishState();

    QString m_target;
    ZemoSim::ProfileSink *m_sink;
    ReportModes *m_modes;
    AtPort *m_port;
    AtResponseFramer m_framer;
    QTimer m_commandTimer;
    QTimer m_pollTimer;
    QTimer m_reopenTimer;

    QList<Step> m_steps;
    bool m_waiting = false; // a command is out
    bool m_inPass = false;
    bool m_passAgain = false;
    bool m_modesChanged = false;
    bool m_needIdentity = true;
    bool m_announced = false; // 6000 posted for this appearance
    bool m_ready = false;     // 6014 posted for this appearance
    Handler m_current;

    ModemState m_state;
    QJsonObject m_published;
    bool m_publishFailed = false;
};

} // namespace At
