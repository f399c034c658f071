// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A profile file as bytes and as a JSON object: what may be read as one, and what its text must
// be before the schema looks at it. Each function gives an empty string or what is wrong, in
// words for the message "FILE: PROBLEM".

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Zemo {

// A profile is a few kilobytes; a file this large is not one.
constexpr qint64 maxProfileFileSize = 16 * 1024 * 1024;

// The file's bytes into *json. Only a regular file is read: a FIFO would block the open for
// ever and a device such as /dev/zero never ends.
QString readProfileFile(const QString &path, QByteArray *json);

// The JSON text as one object into *profile: valid JSON, an object, and no key given twice in
// one object (a JSON reader would keep one of the two silently).
QString parseProfileText(const QByteArray &json, QJsonObject *profile);

} // namespace Zemo
