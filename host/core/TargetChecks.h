// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What SaveTarget and OutputFile::Stream both ask of a path before they write it, and how an
// existing file is rewritten in place without losing it.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace TargetChecks {

QString systemError(int error);

// The largest earlier file kept in memory to be put back after a failed write; a larger one
// is guarded by the space reserved for the new text only (a log's, not at all).
constexpr qint64 kKeptPreviousBytes = 16 * 1024 * 1024;

// Why the symbolic link at path is not followed: the kernel's protected_symlinks rule, a link
// in a sticky, world-writable folder that belongs neither to this user nor to the folder's
// owner. Empty when it may be followed or is no link; *linkOwner is the link's owner (or
// the effective user when path is no link).
QString protectedLinkRefusal(const QByteArray &path, uid_t *linkOwner);

// Puts bytes into the regular file open on fd (for writing, and for reading when previous is
// given) in place of what it holds, keeping its inode, owner and mode. The space is reserved
// first where the file system can; a write that still fails puts previous back. Empty on
// success, otherwise the system's reason.
QString overwrite(int fd, const QByteArray &bytes, const QByteArray *previous);

// The whole of the file open on fd, read from its start; false when it cannot be read.
bool readWhole(int fd, QByteArray *bytes);

}
