// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtPort.h"

#include <QLocalSocket>
#include <QSerialPort>
#include <QTimer>

namespace At {

namespace {
const QLatin1String kUnixPrefix("unix:");
}

AtPort::AtPort(const QString &target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{}

AtPort::~AtPort()
{
    close();
}

bool AtPort::isSocket(const QString &target)
{
    return target.startsWith(kUnixPrefix);
}

void AtPort::open()
{
    close();
    if (isSocket(m_target)) {
        m_socket = new QLocalSocket(this);
        connect(m_socket, &QLocalSocket::connected, this, [this] {
            m_open = true;
            emit opened();
        });
        connect(m_socket, &QLocalSocket::readyRead, this, &AtPort::readAvailable);
        connect(m_socket, &QLocalSocket::disconnected, this, [this] { lose(QStringLiteral("the socket was closed")); });
        connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
            if (m_open) {
                lose(m_socket->errorString());
            } else {
                // Qt calls a missing socket an invalid name; say what the user can check.
                const QString reason = error == QLocalSocket::ServerNotFoundError ? QStringLiteral("no such socket")
                                       : error == QLocalSocket::ConnectionRefusedError
                                           ? QStringLiteral("nothing serves that socket")
                                           : m_socket->errorString();
                close();
                emit openFailed(reason);
            }
        });
        m_socket->connectToServer(m_target.mid(kUnixPrefix.size()));
        return;
    }

    m_serial = new QSerialPort(m_target, this);
    m_serial->setBaudRate(QSerialPort::Baud115200);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    // QSerialPort opens non-blocking and exclusively (TIOCEXCL and a lock file).
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const QString reason = m_serial->errorString();
        close();
        QTimer::singleShot(0, this, [this, reason] { emit openFailed(reason); });
        return;
    }
    connect(m_serial, &QSerialPort::readyRead, this, &AtPort::readAvailable);
    connect(m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError
            || error == QSerialPort::PermissionError || error == QSerialPort::ReadError
            || error == QSerialPort::WriteError)
            lose(m_serial->errorString());
    });
    m_open = true;
    QTimer::singleShot(0, this, [this] {
        if (m_open)
            emit opened();
    });
}

void AtPort::close()
{
    m_open = false;
    if (m_serial) {
        m_serial->disconnect(this);
        if (m_serial->isOpen()) {
            m_serial->clear(); // a close that waits for unsent bytes could hang on a dead device
            m_serial->close();
        }
        m_serial->deleteLater();
        m_serial = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

bool AtPort::isOpen() const
{
    return m_open;
}

void AtPort::write(const QByteArray &bytes)
{
    if (!m_open)
        return;
    if (m_serial)
        m_serial->write(bytes);
    else if (m_socket)
        m_socket->write(bytes);
}

void AtPort::readAvailable()
{
    QIODevice *device = m_serial ? static_cast<QIODevice *>(m_serial) : m_socket;
    if (!device)
        return;
    const QByteArray bytes = device->readAll();
    if (!bytes.isEmpty())
        emit received(bytes);
}

void AtPort::lose(const QString &reason)
{
    if (!m_open)
        return;
    close();
    emit closed(reason);
}

} // namespace At
