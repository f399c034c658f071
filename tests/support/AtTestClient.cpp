// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtTestClient.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

// Exchanges bytes with a modem over one non-blocking descriptor, using poll() so that waits stay
// bounded. command(), readUntil(), readFor() and waitForHangup() all loop over readSome() and
// differ in what ends the loop besides the deadline or a hangup. Nothing read is kept between
// calls, so each caller gets all the bytes it consumed.
AtTestClient::~AtTestClient()
{
    close();
}

bool AtTestClient::open(const QString &path, bool socket)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    if (socket) {
        sockaddr_un address{};
        // The path needs room for its terminating zero, which the zeroed address supplies: with a
        // 108-byte sun_path, 107 bytes fit and 108 are refused.
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close();
            return false;
        }
    } else {
        m_fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        if (m_fd < 0 || tcgetattr(m_fd, &mode) != 0) {
            close();
            return false;
        }
        // Raw mode turns off echo, line buffering and CR/LF translation, which would alter the
        // replies.
        cfmakeraw(&mode);
        tcsetattr(m_fd, TCSANOW, &mode);
    }
    // Set only now, so that connect() above completes before returning; from here a full buffer
    // gives EAGAIN instead of blocking past the deadline in write().
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

void AtTestClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool AtTestClient::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    const QDeadlineTimer deadline(3000);
    while (m_fd >= 0 && done < bytes.size() && !deadline.hasExpired()) {
        // A write may take only part: if 4 of 10 bytes go, the next round sends 6 from offset 4.
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{m_fd, POLLOUT, 0};
            poll(&p, 1, 50);
        } else {
            return false;
        }
    }
    return done == bytes.size();
}

int AtTestClient::readSome(QByteArray *into, int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    pollfd p{m_fd, POLLIN, 0};
    // A negative timeout would make poll() wait forever, hence the clamp. Returning 0 means
    // nothing yet, and callers try again until their deadline.
    if (poll(&p, 1, std::max(0, timeoutMs)) <= 0)
        return 0;
    char buffer[4096];
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
        into->append(buffer, int(n));
        return int(n);
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    // End of file on a socket, EIO on a terminal whose master closed.
    return -1;
}

bool AtTestClient::hasFinalResult(const QByteArray &bytes)
{
    // The code must start a line and end the bytes: "\r\nOK\r\n" matches, "OK\r\nRING\r\n" does
    // not. The numeric form is a single digit, so "0\r" matches and "10\r" does not.
    static const QRegularExpression final(
        QStringLiteral("(^|\\r\\n)(OK|ERROR|\\+CME ERROR: [^\\r\\n]*|\\+CMS ERROR: [^\\r\\n]*)\\r\\n$"
                       "|(^|\\n)\\d\\r$"));
    return final.match(QString::fromLatin1(bytes)).hasMatch();
}

QByteArray AtTestClient::command(const QByteArray &line, int timeoutMs)
{
    if (!write(line + '\r'))
        return QByteArray();
    QByteArray reply;
    const QDeadlineTimer deadline(timeoutMs);
    while (!hasFinalResult(reply) && !deadline.hasExpired()) {
        if (readSome(&reply, int(deadline.remainingTime())) < 0)
            break;
    }
    return reply;
}

QByteArray AtTestClient::readUntil(const QByteArray &needle, int timeoutMs)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeoutMs);
    // Bytes that arrive in the same read after the needle are returned too.
    while (!bytes.contains(needle) && !deadline.hasExpired()) {
        if (readSome(&bytes, int(deadline.remainingTime())) < 0)
            break;
    }
    return bytes;
}

QByteArray AtTestClient::readFor(int ms)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (readSome(&bytes, int(deadline.remainingTime())) < 0)
            break;
    }
    return bytes;
}

bool AtTestClient::waitForHangup(int ms)
{
    QByteArray ignored;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Pending input has to be read away before the hangup shows, so it is lost to later reads.
        if (readSome(&ignored, int(deadline.remainingTime())) < 0)
            return true;
    }
    return false;
}
