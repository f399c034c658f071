// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the simulated modem is reached: a pseudo-terminal (as a USB modem's tty) or a Unix
// socket. The port hands over what a client writes and sends what the modem answers.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

namespace Sim {

class ModemPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Makes the port appear (the link or the socket file exists while it is open).
    virtual bool open(QString *error) = 0;
    // Makes it disappear; a connected client loses it.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // To the client now connected; nothing when none is.
    virtual void write(const QByteArray &bytes) = 0;
    // Drops the client now connected; false when the port cannot tell one client from another.
    virtual bool hangUp() = 0;
    virtual QString path() const = 0;

signals:
    void received(const QByteArray &bytes);
    // Another client (or none): input and replies of the previous one are void.
    void clientChanged(const QString &what);
};

// A pseudo-terminal in raw mode whose slave the link points to. The simulator keeps the slave
// open itself, so a client may close and reopen the link at will.
class PtyPort : public ModemPort
{
    Q_OBJECT
public:
    explicit PtyPort(const QString &link, QObject *parent = nullptr);
    ~PtyPort() override;

    bool open(QString *error) override;
    void close() override;
    bool isOpen() const override { return m_master >= 0; }
    void write(const QByteArray &bytes) override;
    bool hangUp() override { return false; }
    QString path() const override { return m_link; }

private:
    void readMaster();

    QString m_link;
    QByteArray m_slaveName;
    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier *m_notifier = nullptr;
};

// A Unix socket server: one client at a time; others wait until it goes.
class SocketPort : public ModemPort
{
    Q_OBJECT
public:
    explicit SocketPort(const QString &path, QObject *parent = nullptr);
    ~SocketPort() override;

    bool open(QString *error) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    bool hangUp() override;
    QString path() const override { return m_path; }

private:
    void acceptConnections();
    void serveNext();
    void onDisconnected(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
    QLocalSocket *m_client = nullptr;
    QList<QLocalSocket *> m_waiting;
};

} // namespace Sim
