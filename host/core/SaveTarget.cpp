// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveTarget.h"

#include "TargetChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TargetChecks::systemError;

// True when the user may not make a file in the folder of path (its permissions, not its room).
bool folderRefusesUser(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0
           && (errno == EACCES || errno == EPERM || errno == EROFS);
}

// Why no file can be made in the folder of path (the save file's own words say less).
QString folderRefusal(const QString &path, const QString &fallback)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return systemError(errno);
    if (!S_ISDIR(st.st_mode))
        return systemError(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return systemError(errno);
    return fallback;
}

// Why a node that is neither a regular file nor a character device is not written.
QString refusal(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe (FIFO), not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISBLK(mode))
        return QStringLiteral("it is a block device, not a file");
    return QStringLiteral("it is not a file");
}

}

SaveTarget::SaveTarget(const QString &fileName)
    : m_fileName(fileName)
{}

SaveTarget::~SaveTarget()
{
    cancel();
}

bool SaveTarget::open(QIODevice::OpenMode mode)
{
    m_error.clear();
    if (m_fileName.isEmpty()) {
        m_error = QStringLiteral("no file name");
        return false;
    }
    const QByteArray name = QFile::encodeName(m_fileName);
    uid_t linkOwner = 0;
    m_error = TargetChecks::protectedLinkRefusal(name, &linkOwner);
    if (!m_error.isEmpty())
        return false;
    struct stat st;
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists) {
        if (S_ISCHR(st.st_mode))
            return openDevice(mode);
        if (!S_ISREG(st.st_mode)) {
            m_error = refusal(st.st_mode);
            return false;
        }
        // A file of another user's (or one reached through another user's link) is written in
        // place: a replacement would belong to this user.
        if (st.st_uid != ::geteuid() || linkOwner != ::geteuid())
            return openInPlace(mode);
    }
    m_saveFile = std::make_unique<QSaveFile>(m_fileName);
    // Never written directly: a failed write would leave half a file.
    m_saveFile->setDirectWriteFallback(false);
    if (m_saveFile->open(mode))
        return true;
    const QString reason = m_saveFile->errorString();
    m_saveFile.reset();
    // No temporary file beside it because the folder takes none from this user: the existing
    // file is written in place, from a complete copy. A folder that is full is no reason to.
    if (exists && folderRefusesUser(m_fileName))
        return openInPlace(mode);
    m_error = folderRefusal(m_fileName, reason);
    return false;
}

bool SaveTarget::openInPlace(QIODevice::OpenMode mode)
{
    const QByteArray name = QFile::encodeName(m_fileName);
    m_inPlaceReadable = true;
    int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        m_inPlaceReadable = false;
        fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        m_error = systemError(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        m_error = systemError(errno);
    else if (!S_ISREG(st.st_mode))
        m_error = refusal(st.st_mode);
    if (!m_error.isEmpty()) {
        ::close(fd);
        return false;
    }
    // The new text goes to the user's temporary folder first; the file is touched only once
    // that is complete.
    m_temporary = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/diagnosis-output-XXXXXX"));
    if (!m_temporary->open()) {
        m_error = QStringLiteral("cannot make a temporary file in %1: %2")
                      .arg(QDir::toNativeSeparators(QDir::tempPath()), m_temporary->errorString());
        m_temporary.reset();
        ::close(fd);
        return false;
    }
    m_temporary->setTextModeEnabled(mode.testFlag(QIODevice::Text));
    m_inPlaceFd = fd;
    return true;
}

bool SaveTarget::commitInPlace()
{
    QByteArray bytes;
    QString error;
    // Read back as written: a text-mode read would drop every carriage return.
    m_temporary->setTextModeEnabled(false);
    if (!m_temporary->seek(0))
        error = m_temporary->errorString();
    else
        bytes = m_temporary->readAll();
    if (error.isEmpty() && bytes.size() != m_temporary->size())
        error = m_temporary->errorString();
    // What the file held, to put back should a write fail after all; a very large file is
    // not held in memory (the reserved space is then its only guard).
    QByteArray previous;
    struct stat st;
    const bool keepsPrevious = m_inPlaceReadable && ::fstat(m_inPlaceFd, &st) == 0
                               && st.st_size <= TargetChecks::kKeptPreviousBytes
                               && TargetChecks::readWhole(m_inPlaceFd, &previous);
    if (error.isEmpty())
        error = TargetChecks::overwrite(m_inPlaceFd, bytes, keepsPrevious ? &previous : nullptr);
    if (::close(m_inPlaceFd) != 0 && error.isEmpty())
        error = systemError(errno);
    m_inPlaceFd = -1;
    m_temporary.reset();
    m_error = error;
    return error.isEmpty();
}

bool SaveTarget::openDevice(QIODevice::OpenMode mode)
{
    // Non-blocking, so that a FIFO put in the node's place meanwhile cannot hold the open;
    // the kind is then checked on what was really opened.
    const int fd = ::open(QFile::encodeName(m_fileName).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = systemError(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        m_error = systemError(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        m_error = refusal(st.st_mode);
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        m_error = systemError(errno);
        ::close(fd);
        return false;
    }
    m_deviceFile = std::make_unique<QFile>();
    if (!m_deviceFile->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        m_error = m_deviceFile->errorString();
        m_deviceFile.reset();
        ::close(fd);
        return false;
    }
    return true;
}

QFileDevice *SaveTarget::device() const
{
    if (m_saveFile)
        return m_saveFile.get();
    if (m_temporary)
        return m_temporary.get();
    return m_deviceFile.get();
}

bool SaveTarget::commit()
{
    QFileDevice *file = device();
    if (!file || !file->isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("not open");
        return false;
    }
    // Whatever is still buffered goes out here, where a failure can still be seen: closing
    // would flush it too, but without telling the save file that its text is incomplete.
    const bool written = file->flush() && file->error() == QFileDevice::NoError;
    if (!written) {
        m_error = file->errorString();
        cancel();
        return false;
    }
    bool ok = false;
    if (m_temporary) {
        ok = commitInPlace();
    } else if (m_saveFile) {
        ok = m_saveFile->commit();
        if (!ok)
            m_error = m_saveFile->errorString();
        m_saveFile.reset();
    } else {
        m_deviceFile->close();
        ok = m_deviceFile->error() == QFileDevice::NoError;
        if (!ok)
            m_error = m_deviceFile->errorString();
        m_deviceFile.reset();
    }
    return ok;
}

void SaveTarget::cancel()
{
    if (m_saveFile) {
        // A temporary file is removed; a file written in place keeps what it got.
        m_saveFile->cancelWriting();
        m_saveFile->commit();
        m_saveFile.reset();
    }
    if (m_deviceFile) {
        m_deviceFile->close();
        m_deviceFile.reset();
    }
    m_temporary.reset();
    if (m_inPlaceFd >= 0)
        ::close(m_inPlaceFd);
    m_inPlaceFd = -1;
}

QString SaveTarget::errorString() const
{
    return m_error;
}
