// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtPort.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSerialPort>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace At {

using Kind = ZemoSim::SourceProblem::Kind;

namespace {

// Carries raw bytes between the program and a modem, over either a serial device or a local
// socket, chosen by the target's prefix. open() checks the path, creates one of the two devices
// and connects its signals; input then leaves through received, and write() sends. A failure
// before the port is open ends in fail() and openFailed, a later one in lose() and closed. m_open
// separates these two phases, and close() resets everything without a signal, so open() can be
// called again.
const QLatin1String kUnixPrefix("unix:");

// What went wrong, passed from the checks to fail(): the kind for code to act on, the reason for
// the end of the message.
struct Failure
{
    Kind kind;
    QString reason;
};

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What the path is before anything opens it: a missing port or one of the wrong kind needs no
// open, and a FIFO or a regular file is never opened as a modem.
std::optional<Failure> pathFailure(const QString &path, bool socket)
{
    struct stat st;
    // stat follows symbolic links, so a link to a device is judged by the device it points to.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // errno is copied at once because later calls may overwrite it.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Failure{Kind::PortMissing,
                           socket ? QStringLiteral("no such socket") : QStringLiteral("no such port")};
        if (error == EACCES)
            return Failure{Kind::PermissionDenied, QStringLiteral("permission denied")};
        return Failure{Kind::Other, systemText(error)};
    }
    // A character device that is no terminal still passes here; the isatty call in serialFailure
    // tells it apart once Qt's open has failed.
    if (socket ? !S_ISSOCK(st.st_mode) : !S_ISCHR(st.st_mode))
        return Failure{Kind::NotSerialPort,
                       socket ? QStringLiteral("not a socket") : QStringLiteral("not a serial port")};
    return std::nullopt;
}

// Why a serial device did not open. Qt reports a held lock, a busy port and a refused
// permission alike, so the device is asked again, briefly and without taking it.
Failure serialFailure(const QString &path, QSerialPort::SerialPortError error, const QString &qtText)
{
    // The path is checked again because the device may have been unplugged since the first look.
    if (const std::optional<Failure> failure = pathFailure(path, false))
        return *failure;
    // O_NOCTTY keeps the modem from becoming the controlling terminal, O_NONBLOCK avoids waiting
    // for a carrier, and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        switch (openError) {
        case EACCES:
        case EPERM:
            return {Kind::PermissionDenied, QStringLiteral("permission denied")};
        case EBUSY:
            return {Kind::PortBusy, QStringLiteral("in use by another program")};
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return {Kind::PortMissing, QStringLiteral("no such port")};
        default:
            return {Kind::Other, systemText(openError)};
        }
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal)
        return {Kind::NotSerialPort, QStringLiteral("not a serial port")};
    // It opens for us, yet Qt would not: another program holds the port's lock file.
    if (error == QSerialPort::PermissionError)
        return {Kind::PortBusy, QStringLiteral("in use by another program")};
    return {Kind::Other, qtText};
}

} // namespace

// Only stores the target; no device is touched until open().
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

QString AtPort::displayName(const QString &target)
{
    // "/dev/ttyUSB2" becomes "ttyUSB2", while a socket keeps its full path without the prefix.
    return isSocket(target) ? target.mid(kUnixPrefix.size()) : QFileInfo(target).fileName();
}

int AtPort::portNumber(const QString &target)
{
    if (isSocket(target))
        return -1; // a socket has no port number, whatever its name ends in
    const QString name = displayName(target);
    // Walks back over the trailing digits: for "ttyUSB12" start goes from 8 to 6, and the result
    // is 12.
    int start = name.size();
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    // No digits gives -1. Nine digits at most keep the value below the int limit, so toInt cannot
    // overflow.
    if (start == name.size() || name.size() - start > 9)
        return -1;
    return name.mid(start).toInt();
}

void AtPort::fail(Kind kind, const QString &reason)
{
    const QString port = isSocket(m_target) ? m_target.mid(kUnixPrefix.size()) : m_target;
    // Both texts go into one arg() call, so a percent sequence inside the path is not taken for a
    // placeholder.
    const ZemoSim::SourceProblem problem = ZemoSim::SourceProblem::of(
        kind, port, QStringLiteral("cannot open the modem's AT port %1: %2").arg(port, reason));
    // The signal is posted to the event loop, so open() returns before the caller hears of the
    // failure. With this as context, the call is dropped if the port is deleted first.
    QTimer::singleShot(0, this, [this, problem] { emit openFailed(problem); });
}

void AtPort::open()
{
    close();
    if (isSocket(m_target)) {
        const QString path = m_target.mid(kUnixPrefix.size());
        if (const std::optional<Failure> failure = pathFailure(path, true)) {
            fail(failure->kind, failure->reason);
            return;
        }
        m_socket = new QLocalSocket(this);
        // The port counts as open only from here; until then write() drops its bytes.
        connect(m_socket, &QLocalSocket::connected, this, [this] {
            m_open = true;
            emit opened();
        });
        connect(m_socket, &QLocalSocket::readyRead, this, &AtPort::readAvailable);
        connect(m_socket, &QLocalSocket::disconnected, this, [this] { lose(QStringLiteral("the socket was closed")); });
        connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
            // The same signal serves both phases: a lost connection when open, a failed attempt
            // otherwise.
            if (m_open) {
                lose(m_socket->errorString());
            } else {
                // Qt calls a missing socket an invalid name; say what the user can check.
                const Failure failure = error == QLocalSocket::ServerNotFoundError
                                            ? Failure{Kind::PortMissing, QStringLiteral("no such socket")}
                                        : error == QLocalSocket::ConnectionRefusedError
                                            ? Failure{Kind::PortMissing, QStringLiteral("nothing serves that socket")}
                                        : error == QLocalSocket::SocketAccessError
                                            ? Failure{Kind::PermissionDenied, QStringLiteral("permission denied")}
                                            : Failure{Kind::Other, m_socket->errorString()};
                // close() clears m_socket, so the failure, including the error text, is built
                // before it.
                close();
                fail(failure.kind, failure.reason);
            }
        });
        // Comes after the connections because this call can itself emit connected or an error. An
        // error handler may already have cleared m_socket by the time it returns, so the pointer
        // is not used again here.
        m_socket->connectToServer(path);
        return;
    }

    if (const std::optional<Failure> failure = pathFailure(m_target, false)) {
        fail(failure->kind, failure->reason);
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
        // Error and text are read before close() clears m_serial.
        const QSerialPort::SerialPortError error = m_serial->error();
        const QString qtText = m_serial->errorString();
        close();
        const Failure failure = serialFailure(m_target, error, qtText);
        fail(failure.kind, failure.reason);
        return;
    }
    // Connected only after a successful open, so a failed one is reported once, through fail().
    connect(m_serial, &QSerialPort::readyRead, this, &AtPort::readAvailable);
    connect(m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Other errors, such as a timeout, leave the port open.
        if (error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError
            || error == QSerialPort::PermissionError || error == QSerialPort::ReadError
            || error == QSerialPort::WriteError)
            lose(m_serial->errorString());
    });
    m_open = true;
    // Posted so that opened arrives after open() has returned, as openFailed does. m_open is
    // tested again because close() may have run in between.
    QTimer::singleShot(0, this, [this] {
        if (m_open)
            emit opened();
    });
}

void AtPort::close()
{
    m_open = false;
    if (m_serial) {
        // Disconnected first, so closing the device cannot lead back into lose().
        m_serial->disconnect(this);
        if (m_serial->isOpen()) {
            m_serial->clear(); // a close that waits for unsent bytes could hang on a dead device
            m_serial->close();
        }
        // Deleted later because close() can run inside a slot called by this very device.
        m_serial->deleteLater();
        m_serial = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        // Closes at once and discards unsent bytes, where an orderly disconnect would wait for
        // them.
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void AtPort::discardInput()
{
    // Drops old input without emitting received, so it cannot be mistaken for the answer to a
    // later command.
    if (m_serial) {
        m_serial->clear(QSerialPort::Input);
        m_serial->readAll();
    } else if (m_socket) {
        m_socket->readAll();
    }
}

bool AtPort::isOpen() const
{
    return m_open;
}

void AtPort::write(const QByteArray &bytes)
{
    // Bytes written while the port is not open are dropped silently, not queued for later.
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
    // Takes whatever has arrived, which may be part of a line or several lines; the receiver has
    // to put them together.
    const QByteArray bytes = device->readAll();
    if (!bytes.isEmpty())
        emit received(bytes);
}

void AtPort::lose(const QString &reason)
{
    // One broken link can raise several signals; only the first gets past this test.
    if (!m_open)
        return;
    // Closed before the signal, so a slot connected to closed finds the port reset and may call
    // open() directly.
    close();
    emit closed(reason);
}

} // namespace At
