// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A plain AT terminal for tests: opens a modem's pseudo-terminal or Unix socket, writes
// command lines and reads replies with timeouts, without an event loop.

#include <QByteArray>
#include <QString>

class AtTestClient
{
public:
    AtTestClient() = default;
    ~AtTestClient();
    AtTestClient(const AtTestClient &) = delete;
    AtTestClient &operator=(const AtTestClient &) = delete;

    // A terminal device (set to raw mode) or, with socket true, a Unix socket.
    bool open(const QString &path, bool socket);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    bool write(const QByteArray &bytes);
    // Writes the line and CR, then reads until a final result code (OK, ERROR, +CME ERROR: n,
    // +CMS ERROR: n, or a numeric one after ATV0) ends the reply; everything read, or what came
    // before the timeout.
    QByteArray command(const QByteArray &line, int timeoutMs = 3000);
    // Reads until the bytes read contain needle, or the timeout.
    QByteArray readUntil(const QByteArray &needle, int timeoutMs);
    // Reads what comes within ms.
    QByteArray readFor(int ms);
    // Whether the other end went away (end of file, or the terminal hung up) within ms.
    bool waitForHangup(int ms);

    // Whether the bytes end with a final result code.
    static bool hasFinalResult(const QByteArray &bytes);

private:
    // One read with a timeout; -1 when the other end went away.
    int readSome(QByteArray *into, int timeoutMs);

    int m_fd = -1;
};
