// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TargetChecks.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TargetChecks {

// Turns system error numbers into text, decides whether a symbolic link may be followed, and reads
// or rewrites an open file. The read and write loops pass explicit offsets, so they neither depend
// on nor move the descriptor's position. To have old content restored, a caller must fetch it with
// readWhole before calling overwrite.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString protectedLinkRefusal(const QByteArray &path, uid_t *linkOwner)
{
    *linkOwner = ::geteuid();
    struct stat link;
    // lstat looks at the link itself; stat would report its target and hide the link's owner.
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return QString();
    *linkOwner = link.st_uid;
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    struct stat dir;
    if (::stat(folder.constData(), &dir) != 0)
        return QString();
    // Both bits are needed: mode 1777 counts as shared, 0777 or 0755 does not.
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    if (!shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid)
        return QString();
    return QStringLiteral("it is a symbolic link of another user in the shared folder %1, which is not followed")
        .arg(QFile::decodeName(folder));
}

namespace {

bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero result counts as a full disk, since retrying it could loop forever.
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

}

QString overwrite(int fd, const QByteArray &bytes, const QByteArray *previous)
{
    // Reserved without changing the size: a full disk says so before a byte is changed.
    if (!bytes.isEmpty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS && errno != EINVAL)
        return systemError(errno);
    int error = 0;
    if (!writeAll(fd, bytes, &error)) {
        // The old bytes go back into the blocks they had: the file is not shortened first.
        if (previous) {
            int ignored = 0;
            // Cut only once the old bytes are all back: with 10 old bytes and 18 new ones written,
            // this drops the last 8.
            if (writeAll(fd, *previous, &ignored))
                (void)::ftruncate(fd, off_t(previous->size()));
        }
        return systemError(error);
    }
    // A shorter text leaves an old tail: 40 bytes over 100 need the last 60 cut.
    if (::ftruncate(fd, off_t(bytes.size())) != 0)
        return systemError(errno);
    return QString();
}

bool readWhole(int fd, QByteArray *bytes)
{
    bytes->clear();
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, int(n));
        at += n;
    }
}

}
