// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OutputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFile {

// Writes output to a path, either in one go or through a stream that stays open. write() passes
// the whole array through a SaveTarget and returns an empty string on success, otherwise the
// reason. Stream sends an existing node that is not a regular file through a SaveTarget and writes
// other paths in place; its device() is null outside a successful open() and close().
QString write(const QString &path, const QByteArray &data)
{
    SaveTarget target(path);
    if (!target.open(QIODevice::WriteOnly))
        return target.errorString();
    if (target.device()->write(data) != data.size()) {
        // Read before cancel(), which releases the file that holds the message.
        const QString reason = target.device()->errorString();
        target.cancel();
        return reason;
    }
    if (!target.commit())
        return target.errorString();
    return QString();
}

Stream::Stream(const QString &path)
    : m_path(path)
{}

Stream::~Stream()
{
    // The result is dropped here: a caller that must know whether the last data got out calls
    // close() first.
    close();
}

bool Stream::open()
{
    m_error.clear();
    struct stat st;
    const QByteArray name = QFile::encodeName(m_path);
    // A failed stat() counts as not existing; the open below then creates the file or reports why
    // it cannot.
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device in place, the rest refused: the export's own rule.
        m_target = std::make_unique<SaveTarget>(m_path);
        if (m_target->open(QIODevice::WriteOnly))
            return true;
        m_error = m_target->errorString();
        m_target.reset();
        return false;
    }
    // Non-blocking, so that a FIFO put in the file's place meanwhile cannot hold the open;
    // what was opened must be a regular file.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The type is checked on the descriptor before ftruncate(), so a refused node is never
    // emptied.
    if (::fstat(fd, &st) != 0)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        m_error = QStringLiteral("it is not a file");
    else if (::ftruncate(fd, 0) != 0)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
    if (!m_error.isEmpty()) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = std::make_unique<QFile>();
    if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        m_error = m_file->errorString();
        m_file.reset();
        ::close(fd);
        return false;
    }
    return true;
}

QFileDevice *Stream::device() const
{
    if (m_file)
        return m_file.get();
    return m_target ? m_target->device() : nullptr;
}

bool Stream::close()
{
    bool ok = true;
    if (m_file) {
        // Flushed before closing, so that a failed write of buffered data still shows in the
        // result.
        ok = m_file->flush() && m_file->error() == QFileDevice::NoError;
        if (!ok)
            m_error = m_file->errorString();
        m_file->close();
        m_file.reset();
    }
    if (m_target) {
        ok = m_target->commit();
        if (!ok)
            m_error = m_target->errorString();
        m_target.reset();
    }
    // With nothing open this is true.
    return ok;
}

}
