// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemStatus.h"

#include <QCoreApplication>

namespace ModemStatus {

namespace {

// Free functions have no tr() of their own. The catalogue must use the same context,
// "ModemStatus"; a text it lacks comes back in English.
QString tr(const char *text)
{
    return QCoreApplication::translate("ModemStatus", text);
}

// An empty result means that nothing stands in front of the modem's state; text() and hides() both
// rely on that. A kind that leaves the switch gets the source's detail or a general line, so it is
// never empty.
QString problemText(const ZemoSim::SourceProblem &problem)
{
    using Kind = ZemoSim::SourceProblem::Kind;
    const QString &subject = problem.subject;
    switch (problem.kind) {
    case Kind::None:
    case Kind::SetupRefused:
        return QString();
    case Kind::NoModem:
        return tr("No modem");
    case Kind::PortMissing:
        return subject.isEmpty() ? tr("No modem") : tr("No modem at %1").arg(subject);
    case Kind::PermissionDenied:
        return tr("Cannot open %1: permission denied — add yourself to the dialout group").arg(subject);
    case Kind::PortBusy:
        return tr("%1 is in use by another program (ModemManager?)").arg(subject);
    case Kind::NotSerialPort:
        return tr("%1 is not a serial port").arg(subject);
    case Kind::NotAnswering:
        return tr("Modem not answering");
    case Kind::ModemDisabled:
        // arg() replaces both places at once: subject "0" gives "Modem 0 is disabled — enable it
        // with mmcli -m 0 --enable".
        return tr("Modem %1 is disabled — enable it with mmcli -m %1 --enable").arg(subject);
    case Kind::ServiceNotRunning:
        return tr("ModemManager is not running");
    case Kind::AccessRefused:
        return tr("ModemManager refuses this program access");
    case Kind::UnknownModem:
        return tr("ModemManager has no modem %1").arg(subject);
    case Kind::Other:
        break;
    }
    // The source's own line: untranslated, but the truth.
    return problem.detail.isEmpty() ? tr("The modem cannot be read") : problem.detail;
}

}

QString hint(const ZemoSim::SourceProblem &problem)
{
    using Kind = ZemoSim::SourceProblem::Kind;
    switch (problem.kind) {
    case Kind::NoModem:
    case Kind::PortMissing:
        return tr("Plug the modem in: its diagnostics open here once it is read.");
    case Kind::NotAnswering:
        return tr("Unplug the modem and plug it in again, or choose its other port.");
    case Kind::PortBusy:
        return tr("Close the program that holds the port, or read the modem with --modem modemmanager.");
    case Kind::NotSerialPort:
        return tr("Name the modem's AT port, such as --modem at:/dev/ttyUSB2.");
    case Kind::ServiceNotRunning:
        return tr("Start it with: systemctl start ModemManager");
    case Kind::AccessRefused:
        return tr("Ask your administrator to allow this user access to ModemManager.");
    case Kind::UnknownModem:
        return tr("List the modems with mmcli -L and choose one with --modem modemmanager:N.");
    // No hint for these: the texts for PermissionDenied and ModemDisabled already name the remedy,
    // and None and SetupRefused show no problem at all.
    case Kind::None:
    case Kind::SetupRefused:
    case Kind::PermissionDenied:
    case Kind::ModemDisabled:
    case Kind::Other:
        break;
    }
    return QString();
}

// Derived from the text itself, so it cannot disagree with what text() shows: false for None and
// SetupRefused, true for PortBusy.
bool hides(const ZemoSim::SourceProblem &problem)
{
    return !problemText(problem).isEmpty();
}

QString text(const ZemoSim::SourceProblem &problem, Presence presence, const QString &network)
{
    // A problem wins over every presence: with PortBusy, even a modem that is Read shows the busy
    // port.
    const QString said = problemText(problem);
    if (!said.isEmpty())
        return said;
    switch (presence) {
    case Presence::Absent:
        return tr("No modem");
    case Presence::Reading:
        return tr("Reading the modem…");
    case Presence::Read:
        break;
    }
    // Returned unchanged, because HostWindow::updateNetworkStatus() compares the result with the
    // network it passed in.
    return network;
}

}
