// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OutputFile.h"

#include "TargetChecks.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFile {

// The signal log's file: each write goes straight to the system, so that a failing one names
// the system's reason (a buffered file says "Unknown error" for a short write).
class LogFile : public QIODevice
{
public:
    explicit LogFile(int fd)
        : m_fd(fd)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~LogFile() override
    {
        QIODevice::close();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    int handle() const { return m_fd; }
    // Closes the file: false with the reason when the system reports a failure.
    bool closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) == 0 || m_failed)
            return !m_failed;
        fail(errno);
        return false;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size && !m_failed) {
            const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(n < 0 ? errno : ENOSPC);
            else
                done += n;
        }
        return m_failed ? -1 : done;
    }

private:
    void fail(int error)
    {
        m_failed = true;
        setErrorString(TargetChecks::systemError(error));
    }

    int m_fd;
    bool m_failed = false;
};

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
    m_keepsPrevious = false;
    m_previous.clear();
    const QByteArray name = QFile::encodeName(m_path);
    uid_t linkOwner = 0;
    m_error = TargetChecks::protectedLinkRefusal(name, &linkOwner);
    if (!m_error.isEmpty())
        return false;
    struct stat st;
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
    // what was opened must be a regular file. Written in place: owner and mode stay.
    const int flags = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool readable = true;
    int fd = ::open(name.constData(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(name.constData(), O_WRONLY | flags, 0666);
    }
    if (fd < 0) {
        m_error = TargetChecks::systemError(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0)
        m_error = TargetChecks::systemError(errno);
    else if (!S_ISREG(st.st_mode))
        m_error = QStringLiteral("it is not a file");
    // What the file held, to put back if the new log cannot be written whole (a full disk).
    else if (readable && st.st_size > 0 && st.st_size <= TargetChecks::kKeptPreviousBytes)
        m_keepsPrevious = TargetChecks::readWhole(fd, &m_previous);
    if (m_error.isEmpty() && ::ftruncate(fd, 0) != 0)
        m_error = TargetChecks::systemError(errno);
    if (!m_error.isEmpty()) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = std::make_unique<LogFile>(fd);
    return true;
}

QIODevice *Stream::device() const
{
    if (m_file)
        return m_file.get();
    return m_target ? m_target->device() : nullptr;
}

bool Stream::close()
{
    bool ok = true;
    if (m_file) {
        const int fd = m_file->handle();
        ok = !m_file->failed();
        // The log that could not be written whole gives way to what the file held.
        if (!ok && m_keepsPrevious && ::ftruncate(fd, 0) == 0)
            TargetChecks::overwrite(fd, m_previous, nullptr);
        ok = m_file->closeFile() && ok;
        if (!ok)
            m_error = m_file->errorString();
        m_file.reset();
    }
    if (m_target) {
        ok = m_target->commit();
        if (!ok)
            m_error = m_target->errorString();
        m_target.reset();
    }
    return ok;
}

}
