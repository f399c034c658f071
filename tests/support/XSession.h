// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A real X server of the test's own (Xvfb on a free display), optionally with a window
// manager (openbox), and the X tools that read window geometry. Both processes are stopped by
// their own process ids when the session goes, also when the test failed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class XSession
{
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // The programs a session needs, or an empty list when all are there.
    static QStringList missingPrograms(bool windowManager);

    // Starts the server (and the window manager). False with error() set. A dpi above 0 is
    // the screen's as a desktop announces it: the server's -dpi and the Xft.dpi resource.
    bool start(const QSize &screen, bool windowManager, int dpi = 0);
    void stop();

    QString display() const { return m_display; }
    QSize screenSize() const { return m_screen; }
    QString error() const { return m_error; }

    // What every X client a test starts is given: no session bus (D-Bus would autolaunch one, which
    // can deadlock in a sanitizer's allocator) and no GLX (Mesa's driver leaks once per process
    // from a module that is unloaded before the leak checker can name its frames).
    static void isolateClient(QProcessEnvironment &env);
    // The environment of a program that opens its windows here: the machine's, less what would
    // lead it elsewhere (Wayland, the user's language and logging rules, X authority), in the C
    // locale, with home as its home and runtime folder, isolated as above.
    QProcessEnvironment clientEnvironment(const QString &home) const;
    // The demo host started as a window here (merged output; it closes itself after two
    // minutes should the test lose it), or null when it did not start in time.
    std::unique_ptr<QProcess> startHost(const QString &home, const QStringList &arguments, int timeoutMs) const;
    // Stops a program the test started, by its own process: terminate, then kill.
    static void stopProgram(QProcess *process);

    // Output of an X tool run on this display (exit 0), or a null string when it failed.
    QString run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;

    // Visible top-level windows whose title is exactly `title`.
    QStringList windowsTitled(const QString &title) const;
    // Where the window is on the screen: its client area, and its frame (the client area
    // grown by the window manager's _NET_FRAME_EXTENTS; equal to it without a manager).
    QRect clientGeometry(const QString &window) const;
    QRect frameGeometry(const QString &window) const;
    // The window manager's frame around the client (left, right, top, bottom), or none.
    QMargins frameExtents(const QString &window) const;

private:
    bool fail(const QString &error);
    // Starts openbox and waits until it manages the screen; the problem, or empty.
    QString startWindowManager();

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QSize m_screen;
    QString m_error;
};
