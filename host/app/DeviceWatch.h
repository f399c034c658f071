// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// Follows the modem's removal and arrival as the connection manager does: with callbacks of
// its own on the device service library (beside the plug-in's). The signals come from the
// library's thread; receivers on the GUI thread get them queued.
class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    explicit DeviceWatch(QObject *parent = nullptr);
    // Unregisters; a callback still running is waited for by the library.
    ~DeviceWatch() override;

    // Registers the callbacks; false when the library refused both. One watch at a time.
    bool start();

signals:
    // The modem answered (6000): it is being read.
    void deviceArrived();
    // Read whole and ready (6014 with status 3, or 6011).
    void deviceReady();
    // Removed (6601) or lost (6603).
    void deviceUnavailable();

private:
    static bool onEvent(int event, void *data);

    bool m_registeredManager = false;
    bool m_registeredInit = false;
};
