// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveTarget.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    struct stat st;
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) == 0) {
        if (S_ISCHR(st.st_mode))
            return openDevice(mode);
        if (!S_ISREG(st.st_mode)) {
            m_error = refusal(st.st_mode);
            return false;
        }
    }
    // Missing or regular (or not looked at: the save file reports the reason).
    m_saveFile = std::make_unique<QSaveFile>(m_fileName);
    m_saveFile->setDirectWriteFallback(true);
    if (!m_saveFile->open(mode)) {
        m_error = m_saveFile->errorString();
        m_saveFile.reset();
        return false;
    }
    return true;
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
    if (m_saveFile) {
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
}

QString SaveTarget::errorString() const
{
    return m_error;
}
