// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device library stops a live AT source when it unloads, which is after the application
// object is gone: the stop must not need the event delivery that the application provides.
// A hang here fails the test by its timeout.

#include <ZemoSimulator.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    {
        QCoreApplication app(argc, argv);
        QString error;
        // A port that is not there: the source keeps trying to open it on its own thread.
        if (!ZemoSim::useSource(QStringLiteral("at:") + dir.filePath(QStringLiteral("ttyUSB0")), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QThread::msleep(200);
    }
    ZemoSim::stopSource();
    std::printf("stopped after the application object\n");
    return 0;
}
