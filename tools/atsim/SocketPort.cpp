// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemPort.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

namespace Sim {

namespace {

// Provides the modem port as a Unix socket server that serves one client and queues the rest. New
// connections enter m_waiting, and serveNext moves the oldest into m_client when that is free,
// announces it and starts passing on its input. When the served client leaves, onDisconnected
// clears m_client and calls serveNext again, so the queue advances by itself. Replies go only to
// m_client, and clientChanged is emitted before any input of a new client.
bool isSocketFile(const QString &path)
{
    struct stat info
    {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}

SocketPort::SocketPort(const QString &path, QObject *parent)
    : ModemPort(parent)
    , m_path(path)
{}

SocketPort::~SocketPort()
{
    close();
}

bool SocketPort::isOpen() const
{
    return m_server && m_server->isListening();
}

bool SocketPort::open(QString *error)
{
    if (isOpen())
        return true;
    // On Unix, QLocalServer would place a relative name in the temporary directory, not where
    // path() says.
    if (!QFileInfo(m_path).isAbsolute()) {
        *error = QStringLiteral("the socket path %1 is not absolute").arg(m_path);
        return false;
    }
    if (QFileInfo::exists(m_path) || isSocketFile(m_path)) {
        if (!isSocketFile(m_path)) {
            *error = QStringLiteral("%1 exists and is not a socket").arg(m_path);
            return false;
        }
        // A socket file alone does not show whether someone is serving it, so a connection is
        // tried for up to 500 ms. Success means a live server, and its socket is left alone.
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500)) {
            *error = QStringLiteral("another program already serves %1").arg(m_path);
            return false;
        }
        // Left by a simulator that was killed.
        QLocalServer::removeServer(m_path);
    }
    m_server = new QLocalServer(this);
    // Access is limited to the user running the simulator; the option takes effect only if set
    // before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(m_path, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SocketPort::acceptConnections);
    return true;
}

void SocketPort::close()
{
    // The members are emptied before the sockets are dropped, so no queue is left to advance.
    QList<QLocalSocket *> sockets = m_waiting;
    m_waiting.clear();
    if (m_client)
        sockets.prepend(m_client);
    m_client = nullptr;
    for (QLocalSocket *socket : sockets) {
        // Must come before abort(), whose disconnected signal would otherwise run onDisconnected
        // for each socket.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
        if (isSocketFile(m_path))
            QFile::remove(m_path);
        if (!sockets.isEmpty())
            emit clientChanged(QStringLiteral("none"));
    }
}

void SocketPort::acceptConnections()
{
    // One newConnection signal may stand for several connections, so all pending ones are taken.
    // Waiting sockets get the disconnected handler as well, so that one which gives up leaves the
    // queue.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        m_waiting.append(socket);
    }
    serveNext();
}

void SocketPort::serveNext()
{
    if (m_client || m_waiting.isEmpty())
        return;
    m_client = m_waiting.takeFirst();
    // Connected only now, so what a waiting client writes stays in its socket until its turn.
    connect(m_client, &QLocalSocket::readyRead, this, [this] {
        if (m_client)
            emit received(m_client->readAll());
    });
    emit clientChanged(QStringLiteral("client connected"));
    // Bytes a client wrote while it waited are its first command.
    if (m_client->bytesAvailable() > 0)
        emit received(m_client->readAll());
}

void SocketPort::onDisconnected(QLocalSocket *socket)
{
    // Deletion is deferred because this usually runs inside a signal of that very socket.
    socket->deleteLater();
    if (socket != m_client) {
        m_waiting.removeOne(socket);
        return;
    }
    // Cleared before serveNext, which does nothing while a client is set. The receiver thus hears
    // of the departure first and of the next client after it.
    m_client = nullptr;
    emit clientChanged(QStringLiteral("client disconnected"));
    serveNext();
}

bool SocketPort::hangUp()
{
    if (m_client) {
        QLocalSocket *client = m_client;
        client->abort();
        // abort() normally emits disconnected at once, so onDisconnected has already run and
        // m_client is null or the next client. The comparison keeps it from running twice.
        if (m_client == client)
            onDisconnected(client);
    }
    return true;
}

void SocketPort::write(const QByteArray &bytes)
{
    if (m_client)
        m_client->write(bytes);
}

} // namespace Sim
