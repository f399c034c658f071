// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Reads, writes and inspects files for tests and sets up conditions a machine seldom offers by
// itself: a write limit, special nodes, a modem's terminal, an ordinary user's rights and a full
// disk. The three classes make their change in the constructor and undo it in the destructor, with
// a flag telling whether it took effect. The limit and the identity belong to the whole process,
// so objects that change them have to be destroyed in reverse order of creation. Failures come
// back as a value or a text.
QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The size comparison catches a short write, and flush() hands QFile's buffer to the system,
    // so an error such as a reached size limit shows here and not unnoticed at close.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

bool copyFileTo(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy() refuses to overwrite, so an existing target has to go first. With no target
    // remove() just returns false.
    QFile::remove(to);
    return QFile::copy(from, to);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Set before the limit is lowered, so that no write can meet the limit while the signal's
    // default action would still end the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &m_previous) == 0) {
        rlimit limited = m_previous;
        // Only the soft limit changes. The hard limit stays, which lets the destructor raise the
        // soft one again without privileges.
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

QString nodeKind(const QString &path)
{
    struct stat st;
    // stat() fails for a dangling link or an unreachable folder too, so those also count as
    // missing.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISREG(st.st_mode))
        return QStringLiteral("file");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("character device");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("block device");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("FIFO");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("socket");
    return QStringLiteral("other");
}

QString makeNode(const QString &path, const QString &kind, unsigned major, unsigned minor)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(name.constData(), 0644) == 0 ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // With >= a zero byte is left after the name, supplied by the zeroed address. Where
        // sun_path has 108 bytes, 107 is the longest name that fits.
        if (name.size() >= int(sizeof(address.sun_path)))
            return QStringLiteral("socket path too long: %1").arg(path);
        std::memcpy(address.sun_path, name.constData(), name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        // Saved at once, because close() may overwrite errno before the text is made.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        // The node stays after the socket is closed; connecting to it is refused.
        return bound ? QString() : QString::fromLocal8Bit(std::strerror(error));
    }
    mode_t type = 0;
    if (kind == QLatin1String("character device"))
        type = S_IFCHR;
    else if (kind == QLatin1String("block device"))
        type = S_IFBLK;
    else
        return QStringLiteral("no such kind of node: %1").arg(kind);
    // The umask trims the permission bits: with 022, 0666 becomes 0644.
    if (::mknod(name.constData(), type | 0666, makedev(major, minor)) != 0)
        return QStringLiteral("cannot make a %1 (%2)").arg(kind, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

uid_t OrdinaryUser::uid()
{
    const passwd *nobody = ::getpwnam("nobody");
    // Asks for the real user id, which stays 0 while an OrdinaryUser has lowered the effective
    // one, so the answer is the same before and during its life. The number is the fallback when
    // the user database has no nobody.
    return getuid() == 0 ? (nobody ? nobody->pw_uid : 65534) : getuid();
}

gid_t OrdinaryUser::gid()
{
    const passwd *nobody = ::getpwnam("nobody");
    return getuid() == 0 ? (nobody ? nobody->pw_gid : 65534) : getgid();
}

OrdinaryUser::OrdinaryUser()
{
    if (geteuid() != 0) {
        // Already an ordinary user: active, but m_dropped stays false so that the destructor
        // changes nothing.
        m_active = true;
        return;
    }
    // Group first: without root the group can no longer be changed.
    if (::setegid(gid()) != 0 || ::seteuid(uid()) != 0) {
        // The group may have changed before seteuid() failed, so it is set back below. The text is
        // made first because that call can overwrite errno.
        m_error =
            QStringLiteral("cannot take the identity of nobody: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::setegid(0);
        return;
    }
    m_dropped = true;
    m_active = true;
}

OrdinaryUser::~OrdinaryUser()
{
    // The user comes back first, so that root's rights are there again for the group change.
    if (m_dropped) {
        ::seteuid(0);
        ::setegid(0);
    }
}

bool OrdinaryUser::may(const QString &path, int mode)
{
    // Name, user and group are worked out before the fork, since allocating memory or searching
    // the user database is not allowed in the child of a threaded process.
    const QByteArray name = QFile::encodeName(path);
    const uid_t user = uid();
    const gid_t group = gid();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    // access() checks the real ids, so the child changes those and not just the effective ones. If
    // it cannot take the identity it exits with 2, which the caller sees as no access.
    if (child == 0) {
        // Only calls that are safe in the child of a threaded process.
        if (::getuid() == 0 && (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(2);
        ::_exit(::access(name.constData(), mode) == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int openModemTerminal(const QString &link)
{
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return -1;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        ::close(master);
        return -1;
    }
    termios raw;
    // Raw mode stops the terminal from echoing the modem's bytes back to it and from translating
    // line ends.
    if (tcgetattr(master, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(master, TCSANOW, &raw);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // symlink() fails on an existing name, so a link left by an earlier terminal is removed first.
    QFile::remove(link);
    if (symlink(ptsname(master), QFile::encodeName(link).constData()) != 0) {
        ::close(master);
        return -1;
    }
    // The caller owns the descriptor and closes it; the link stays behind.
    return master;
}

SmallDisk::SmallDisk(const QString &parent, qint64 bytes)
    : m_path(parent + QStringLiteral("/small-disk"))
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("mounting a small disk (tmpfs) needs root");
        return;
    }
    const QByteArray where = QFile::encodeName(m_path);
    // An existing folder is an error here, so one parent can hold only one small disk at a time.
    if (::mkdir(where.constData(), 0755) != 0) {
        m_error = QStringLiteral("cannot make %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // For the default size this gives "size=65536,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_error =
            QStringLiteral("cannot mount a tmpfs on %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        ::rmdir(where.constData());
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted) {
        // MNT_DETACH takes the mount out of the tree even while a file on it is still open, so the
        // empty folder below can then be removed.
        const QByteArray where = QFile::encodeName(m_path);
        ::umount2(where.constData(), MNT_DETACH);
        ::rmdir(where.constData());
    }
}

qint64 SmallDisk::fill()
{
    const QByteArray name = QFile::encodeName(m_path + QStringLiteral("/filler"));
    // O_APPEND makes a second call continue after the existing filler, so it counts only the bytes
    // newly taken.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const QByteArray block(512, 'f');
    qint64 taken = 0;
    for (;;) {
        // A write may take only part of the block; that part counts, and the next write then
        // reports the full disk.
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n <= 0)
            break;
        taken += n;
    }
    // Small writes take what whole blocks left over.
    for (;;) {
        if (::write(fd, "f", 1) != 1)
            break;
        ++taken;
    }
    ::close(fd);
    return taken;
}
