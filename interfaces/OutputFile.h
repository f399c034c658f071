// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"
#include "SaveTarget.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// Every file the host writes for the user (--record, --screenshot, --signal-log, the signal
// view's files) goes through here, by the export's rule (SaveTarget): a regular file is replaced only once complete, a
// character device (a terminal, /dev/null) is written in place, a FIFO, socket, block device
// or folder is refused before anything is opened.
namespace OutputFile {

// The whole of data, or nothing: the reason on failure, empty on success.
HOSTCORE_EXPORT QString write(const QString &path, const QByteArray &data);

class LogFile;

// A file written as it goes (a log that must keep its rows when the host is killed): a
// regular file is truncated and written in place instead of replaced at the end (its owner
// and mode stay); when the log cannot be written whole, what the file held before is put
// back. The rest is as write() does it.
class HOSTCORE_EXPORT Stream
{
public:
    explicit Stream(const QString &path);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    bool open();
    // Where to write while open; null otherwise.
    QIODevice *device() const;
    // Flushes and closes: true when every byte got out.
    bool close();
    QString errorString() const { return m_error; }

private:
    QString m_path;
    std::unique_ptr<LogFile> m_file;
    std::unique_ptr<SaveTarget> m_target;
    QString m_error;
    QByteArray m_previous;
    bool m_keepsPrevious = false;
};

}
