// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <memory>

// A file the user named for writing (an export, a screenshot), opened by what is there now:
// - nothing, or a regular file: a temporary file beside it that replaces it at commit(), so a
//   failed write leaves an earlier file as it was;
// - a regular file where the user may not make a temporary file beside it (the folder's
//   permissions; a folder without room fails as it is), or one that belongs to another user or is reached through
//   another user's link: written in place, keeping its owner and mode, from a complete copy in the user's temporary
//   folder, and only once the space is there; a write that fails still puts the old bytes back;
// - a symbolic link in a sticky world-writable folder (/tmp) that belongs neither to the user
//   nor to the folder's owner: refused, as the kernel's protected_symlinks does;
// - a character device (a terminal, /dev/null): written in place, as renaming a file over the
//   node would replace the device;
// - anything else (FIFO, socket, block device, folder): refused before anything is opened, as
//   a FIFO without a reader would block for ever.
class HOSTCORE_EXPORT SaveTarget
{
public:
    explicit SaveTarget(const QString &fileName);
    ~SaveTarget();
    SaveTarget(const SaveTarget &) = delete;
    SaveTarget &operator=(const SaveTarget &) = delete;

    // mode: QIODevice::WriteOnly, with Text for text. False when the target is refused or
    // cannot be opened; errorString() says why.
    bool open(QIODevice::OpenMode mode);
    // Where to write while open; null otherwise.
    QFileDevice *device() const;
    // Ends the write: true only when every byte reached the target. After a failure the
    // temporary file is removed (a file written in place keeps what got through).
    bool commit();
    // Drops what was written, where it can still be dropped.
    void cancel();

    QString errorString() const;

private:
    bool openDevice(QIODevice::OpenMode mode);
    bool openInPlace(QIODevice::OpenMode mode);
    bool commitInPlace();

    QString m_fileName;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<QFile> m_deviceFile;
    std::unique_ptr<QTemporaryFile> m_temporary; // the complete copy of an in-place write
    int m_inPlaceFd = -1;
    bool m_inPlaceReadable = false;
    QString m_error;
};
