// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The running simulated modem: a port, the AT interpreter over the loaded profile, the reply
// delay, the log and the control commands.

#include "AtResponder.h"

#include <QFile>
#include <QObject>
#include <QTimer>

#include <memory>

namespace Sim {

class ModemPort;
struct ControlCommand;

class AtSimulator : public QObject
{
    Q_OBJECT
public:
    explicit AtSimulator(const AtSimulatorOptions &options, QObject *parent = nullptr);
    ~AtSimulator() override;

    // Loads the profile and opens the port; false with the reason.
    bool start(QString *error);
    // One control line; empty on success, else the reason.
    QString control(const QByteArray &line);
    // Re-reads the profile file given at start (SIGHUP).
    QString reload();
    QString portPath() const;

signals:
    void quitRequested();

private:
    void onReceived(const QByteArray &bytes);
    void onClientChanged(const QString &what);
    void takeNext();
    void answerNext();
    void send(const QByteArray &bytes, const char *what);
    void log(const char *direction, const QByteArray &bytes);
    QString applyProfile(const QJsonObject &profile, const QString &sourceName);
    QString loadFile(const QString &path);
    QString execute(const ControlCommand &command);

    AtSimulatorOptions m_options;
    AtResponder m_responder;
    std::unique_ptr<ModemPort> m_port;
    QByteArray m_input;
    QList<QByteArray> m_pending;
    QByteArray m_current; // the command being answered
    QTimer m_replyTimer;
    bool m_muted = false;
    bool m_discarding = false; // the rest of an overlong line
    QFile m_log;
};

// A profile name the host accepts ("lte") or a file; empty with the reason when none matches.
QString resolveProfile(const QString &modem, const QString &profilesDir, QString *error);

} // namespace Sim
