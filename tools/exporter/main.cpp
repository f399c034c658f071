// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-exporter: the modems of this machine as Prometheus metrics (see --help).

#include "ExporterOptions.h"
#include "Exposition.h"
#include "ModemFleet.h"
#include "ModemManagerList.h"

#include <prometheus/exposer.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    // Nothing to do when the pipe is full: a stop is on its way already.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM (systemd's stop), SIGINT and SIGHUP end the event loop, so every source stops its
// thread and closes its port before the process goes.
bool stopOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    struct sigaction action = {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diagnosis-exporter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DIAG_EXPORTER_VERSION));
    int exitCode = -1;
    const Exporter::ExporterOptions options = Exporter::parseOptions(QCoreApplication::arguments(), &exitCode);
    if (exitCode >= 0)
        return exitCode;
    if (!stopOnSignals(app)) {
        std::perror("diagnosis-exporter: socketpair");
        return 1;
    }

    Exporter::ModemFleet fleet;
    for (const QString &port : options.atPorts) {
        QString error;
        if (!fleet.addAtPort(port, &error)) {
            std::fprintf(stderr, "diagnosis-exporter: %s\n", qPrintable(error));
            return 2;
        }
    }
    std::unique_ptr<Exporter::ModemManagerList> manager;
    if (options.watchModemManager) {
        fleet.watchManager();
        manager = std::make_unique<Exporter::ModemManagerList>(Exporter::ModemManagerList::Callbacks{
            [&fleet](const std::vector<Exporter::ManagedModem> &modems) { fleet.setManagedModems(modems); },
            [&fleet](bool up, const QString &reason) { fleet.setManagerState(up, reason); }});
        manager->start();
    }

    auto collectable = std::make_shared<Exporter::FleetCollectable>(fleet, options.exposeIdentity);
    std::unique_ptr<prometheus::Exposer> exposer;
    QTimer textfileTimer;
    if (options.textfileDirectory.isEmpty()) {
        try {
            exposer = std::make_unique<prometheus::Exposer>(options.listenAddress.toStdString(), 2);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "diagnosis-exporter: cannot listen on %s: %s\n", qPrintable(options.listenAddress),
                         e.what());
            return 1;
        }
        exposer->RegisterCollectable(collectable);
        std::fprintf(stderr, "diagnosis-exporter: serving http://%s/metrics\n", qPrintable(options.listenAddress));
    } else {
        const auto write = [&] {
            QString error;
            if (!Exporter::writeTextfile(options.textfileDirectory, Exporter::exposition(collectable->Collect()),
                                         &error))
                std::fprintf(stderr, "diagnosis-exporter: %s\n", qPrintable(error));
        };
        QObject::connect(&textfileTimer, &QTimer::timeout, &app, write);
        textfileTimer.start(options.textfileIntervalSeconds * 1000);
        // The first file once the sources had a moment to read their modems.
        QTimer::singleShot(2000, &app, write);
        std::fprintf(stderr, "diagnosis-exporter: writing %s/diagnosis.prom every %d s\n",
                     qPrintable(options.textfileDirectory), options.textfileIntervalSeconds);
    }
    const int result = app.exec();
    // The HTTP threads ask the fleet: they stop first.
    exposer.reset();
    manager.reset();
    return result;
}
