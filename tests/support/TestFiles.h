// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small file helpers for the tests that write and compare exports.

#include <QByteArray>
#include <QString>

#include <sys/resource.h>
#include <sys/types.h>

// The file's bytes, or "<unreadable>" so that a missing file never equals an expected empty one.
QByteArray readFileBytes(const QString &path);
// Writes the bytes (creating missing parent folders); true when all of them reached the file.
bool writeFileBytes(const QString &path, const QByteArray &bytes);
// Copies a file with its permissions, creating missing parent folders (readable by everyone).
bool copyFileTo(const QString &from, const QString &to);

// Lowers the largest file size this process may write while it lives: a write past it fails
// (EFBIG), as on a full disk. SIGXFSZ is ignored meanwhile so the write fails instead of the
// process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

// What kind of node a path names now (symbolic links followed): "file", "folder",
// "character device", "block device", "FIFO", "socket", or "missing".
QString nodeKind(const QString &path);
// Makes a node of that kind (not "file" or "folder") at path; empty on success, otherwise why
// not (device nodes need root). A character or block device gets the device number given.
QString makeNode(const QString &path, const QString &kind, unsigned major = 0, unsigned minor = 0);

// A pseudo-terminal the test plays the modem on: the master, raw and non-blocking, with link
// made a symbolic link to its slave (the port the source opens). The master, or -1.
int openModemTerminal(const QString &link);

// While it lives, file permissions apply to this process as to an ordinary user: when the
// process runs as root, its effective user and group become "nobody" (the root identity comes
// back at the end); otherwise nothing changes. Folders it is to use must be reachable by uid().
class OrdinaryUser
{
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // False when root could not give up its identity (the reason in error()).
    bool isActive() const { return m_active; }
    QString error() const { return m_error; }
    static uid_t uid();
    static gid_t gid();

    // Whether that user may reach path as mode says (access(2)'s R_OK, W_OK, X_OK), asked of a
    // child process that takes its identity with no supplementary groups, as the programs the
    // tests run as nobody have; a clone under a 0700 home folder is out of its reach.
    static bool may(const QString &path, int mode);

private:
    bool m_dropped = false;
    bool m_active = false;
    QString m_error;
};

// A 64 KiB tmpfs mounted on a folder the fixture makes inside parent (root only), filled up
// by fill() until no byte more fits; unmounted and removed when the object goes, also when the
// test failed. error() says why it is not there (not root, no mount).
class SmallDisk
{
public:
    explicit SmallDisk(const QString &parent, qint64 bytes = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    // Writes a file of root's until the disk is full; the bytes it still took.
    qint64 fill();

private:
    QString m_path;
    bool m_mounted = false;
    QString m_error;
};
