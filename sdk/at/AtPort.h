// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The byte stream to a modem's AT port: a serial device (115200 8N1, opened exclusively) or a
// Unix socket ("unix:/path"); a subclass may stand in for both (a port in memory). Never blocks: opening, reading and
// the port going away are reported by signals.

#include "SourceProblem.h"

#include <QObject>
#include <QString>

class QIODevice;
class QLocalSocket;
class QSerialPort;

namespace At {

class AtPort : public QObject
{
    Q_OBJECT

public:
    // "/dev/ttyUSB2" or "unix:/run/modem.sock".
    explicit AtPort(const QString &target, QObject *parent = nullptr);
    ~AtPort() override;

    static bool isSocket(const QString &target);
    QString target() const { return m_target; }
    // What the port is called where the device library shows it: the file name the user gave
    // ("/dev/ttyUSB2" gives "ttyUSB2"), the socket's path for a socket.
    static QString displayName(const QString &target);
    // The number a serial port's name ends in ("ttyUSB2" gives 2); -1 for a socket or a name
    // without one.
    static int portNumber(const QString &target);

    // Starts opening; opened() or openFailed() follows from the event loop.
    virtual void open();
    // Closes without emitting closed(); unsent bytes are dropped.
    virtual void close();
    // Drops what the modem sent and the port has not yet delivered (a late reply).
    virtual void discardInput();
    virtual bool isOpen() const;
    virtual void write(const QByteArray &bytes);

signals:
    void opened();
    // The problem says why: missing, permission, busy, not a serial port, ...
    void openFailed(const ZemoSim::SourceProblem &problem);
    // The open port went away (unplugged, the other end closed).
    void closed(const QString &reason);
    void received(const QByteArray &bytes);

private:
    void readAvailable();
    void lose(const QString &reason);
    void fail(ZemoSim::SourceProblem::Kind kind, const QString &reason);

    QString m_target;
    QSerialPort *m_serial = nullptr;
    QLocalSocket *m_socket = nullptr;
    bool m_open = false;
};

} // namespace At
