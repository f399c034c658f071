// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A Wayland compositor of the test's own: weston on its headless backend, drawing with pixman
// into memory, in a runtime folder of its own. Its debug protocol is on, for the scene graph (what
// it shows where) and for screenshots. Stopped by its own process id when the session goes, also
// when the test failed.

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class WestonSession
{
public:
    // A top-level window as the compositor shows it.
    struct Window
    {
        QString title;
        QString appId;
        qint64 pid = 0;
        QRect geometry; // on the output, with the client's own decorations
    };

    WestonSession() = default;
    ~WestonSession();
    WestonSession(const WestonSession &) = delete;
    WestonSession &operator=(const WestonSession &) = delete;

    // The programs a session needs, or an empty list when all are there.
    static QStringList missingPrograms();

    // Starts weston with one output of that size; false with error() set.
    bool start(const QSize &output);
    void stop();

    QString display() const { return m_display; }
    QString runtimeDir() const { return m_runtime ? m_runtime->path() : QString(); }
    QString error() const { return m_error; }

    // The environment of a Qt program that opens its windows here, and nowhere else: no X
    // display, the C locale, home as its home.
    QProcessEnvironment clientEnvironment(const QString &home) const;
    // The top-level windows shown, the topmost first; empty when the scene graph cannot be read.
    QList<Window> topLevelWindows();
    // A screenshot of the whole output into folder; its path, or empty with error() set.
    QString screenshot(const QString &folder);

private:
    bool fail(const QString &error);
    QProcessEnvironment toolEnvironment() const;

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QProcess> m_weston;
    QString m_display;
    QString m_error;
};
