// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line of diagnosis-exporter.

#include <QString>
#include <QStringList>

namespace Exporter {

struct ExporterOptions
{
    QString listenAddress = QStringLiteral("127.0.0.1:9898");
    QString textfileDirectory; // empty: serve over HTTP
    int textfileIntervalSeconds = 15;
    QStringList atPorts;
    bool watchModemManager = true;
    bool exposeIdentity = false;
};

// Parses the arguments (the program's name first). On --help or --version prints and sets
// *exitCode 0; on an error prints it and sets 2; otherwise leaves it alone and returns the
// options.
ExporterOptions parseOptions(const QStringList &arguments, int *exitCode);

// "HOST:PORT" or "[IPv6]:PORT" with a port number; empty when valid, else why not.
QString checkListenAddress(const QString &address);

} // namespace Exporter
