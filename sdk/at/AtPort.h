// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The byte stream to a modem's AT port: a serial device (115200 8N1, opened exclusively) or a
// Unix socket ("unix:/path"). Never blocks: opening, reading and the port going away are
// reported by signals.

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

    // Starts opening; opened() or openFailed() follows from the event loop.
    void open();
    // Closes without emitting closed(); unsent bytes are dropped.
    void close();
    bool isOpen() const;
    void write(const QByteArray &bytes);

signals:
    void opened();
    void openFailed(const QString &reason);
    // The open port went away (unplugged, the other end closed).
    void closed(const QString &reason);
    void received(const QByteArray &bytes);

private:
    void readAvailable();
    void lose(const QString &reason);

    QString m_target;
    QSerialPort *m_serial = nullptr;
    QLocalSocket *m_socket = nullptr;
    bool m_open = false;
};

} // namespace At
