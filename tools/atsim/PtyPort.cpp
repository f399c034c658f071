// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemPort.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Sim {

namespace {

// Provides the modem port as a raw pseudo-terminal reached through a symbolic link. open() creates
// the pair, sets up the slave and publishes the link last; from then on a notifier on the master
// drives readMaster, which emits what a client wrote, while write() sends replies the other way.
// close() undoes whichever of these steps were done, so open() uses it on its failure paths and
// the destructor calls it too. Errors are taken from errno, so their text must be built before
// another system call, close() included, can overwrite it.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
}

}

PtyPort::PtyPort(const QString &link, QObject *parent)
    : ModemPort(parent)
    , m_link(link)
{}

PtyPort::~PtyPort()
{
    close();
}

bool PtyPort::open(QString *error)
{
    if (isOpen())
        return true;
    const QByteArray link = QFile::encodeName(m_link);
    struct stat info
    {};
    // lstat looks at the link itself, so a stale link whose terminal is gone is still found.
    if (lstat(link.constData(), &info) == 0) {
        // A link left by a simulator that was killed is replaced; anything else is not ours.
        if (!S_ISLNK(info.st_mode)) {
            *error = QStringLiteral("%1 exists and is not a symbolic link").arg(m_link);
            return false;
        }
        if (unlink(link.constData()) != 0) {
            *error = systemError("cannot remove the old link");
            return false;
        }
    }
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal. grantpt and
    // unlockpt have to succeed before the slave can be opened.
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        *error = systemError("cannot open a pseudo-terminal");
        close();
        return false;
    }
    m_slaveName = ptsname(m_master);
    // Held open until close(): on Linux, reads from the master fail once the last open slave is
    // gone, which would happen whenever a client left.
    m_slave = ::open(m_slaveName.constData(), O_RDWR | O_NOCTTY);
    termios mode{};
    if (m_slave < 0 || tcgetattr(m_slave, &mode) != 0) {
        *error = systemError("cannot open the pseudo-terminal's slave");
        close();
        return false;
    }
    // Without raw mode the terminal would echo replies back as input and translate CR and LF.
    cfmakeraw(&mode);
    cfsetspeed(&mode, B115200);
    if (tcsetattr(m_slave, TCSANOW, &mode) != 0) {
        *error = systemError("cannot set the pseudo-terminal to raw mode");
        close();
        return false;
    }
    // readMaster reads until nothing is left and write() gives up on a full buffer; both would
    // block the event loop on a blocking descriptor.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (symlink(m_slaveName.constData(), link.constData()) != 0) {
        *error = QStringLiteral("cannot create the link %1: %2").arg(m_link, QString::fromLocal8Bit(strerror(errno)));
        close();
        return false;
    }
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPort::readMaster);
    emit clientChanged(QStringLiteral("pseudo-terminal %1").arg(QString::fromLocal8Bit(m_slaveName)));
    return true;
}

// Works from any state, also half opened or already closed: the descriptors are tested, the name
// is cleared after use and deleting a null notifier does nothing. The notifier goes first so that
// it does not watch a closed descriptor.
void PtyPort::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (!m_slaveName.isEmpty()) {
        // Only the link that still points to this pseudo-terminal is removed.
        const QByteArray link = QFile::encodeName(m_link);
        char target[256] = {};
        const ssize_t length = readlink(link.constData(), target, sizeof target - 1);
        // readlink adds no terminator, so the comparison uses the length it returned.
        if (length > 0 && QByteArray(target, int(length)) == m_slaveName)
            unlink(link.constData());
        m_slaveName.clear();
    }
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

void PtyPort::readMaster()
{
    char buffer[4096];
    for (;;) {
        // A chunk is up to 4096 bytes and may end in the middle of a command; joining the pieces
        // is left to the receiver. The loop ends when the master has no more data or reports an
        // error other than an interruption.
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            emit received(QByteArray(buffer, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

void PtyPort::write(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The terminal may take only part: if 60 of 100 bytes are accepted, the next round offers
        // the remaining 40 from offset 60.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody reads the terminal and its buffer is full: the rest is lost, as on a line.
            return;
        }
    }
}

} // namespace Sim
