// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A live source keeps the modem's profile current from a real modem. The engine answers every
// ZEMO_* call from the profile in memory; a source only ever replaces that profile (whole, under
// a short lock) and posts device events. A source knows nothing of the plug-in, the engine
// nothing of AT or D-Bus.

#include "SourceProblem.h"
#include "ZemoSimulator.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace ZemoSim {

// The engine as a source sees it. Every member may be called from the source's own thread
// and returns at once.
class ProfileSink
{
public:
    virtual ~ProfileSink() = default;

    // Replaces the modem's state with profile, in the profile file format (function keys and
    // "host"; "events" and "latencyMs" are refused). Checked as a file is: on an error nothing
    // changes and error says which key is wrong.
    virtual bool publish(const QJsonObject &profile, QString *error = nullptr) = 0;

    // Delivers a device event to the registered callbacks from the library's event thread, in
    // the order posted: 6000 when the modem appeared and initialised, 6014 (with the profile's
    // DevSrv_GetDevStatus at 3) once the first complete state is published, 6601 when it went
    // away, 6603 when it stopped answering.
    virtual void postEvent(int event) = 0;

    // What keeps the source from its modem (SourceProblem::none() once it is over).
    virtual void reportProblem(const SourceProblem &problem) { Q_UNUSED(problem) }

    // The state just published holds what the diagnostics window's first page shows, ahead of
    // the rest (which follows with 6014). A source that reads everything at once never says it.
    virtual void firstPagePublished() {}
};

// Reads one modem on a thread of its own.
class ProfileSource
{
public:
    virtual ~ProfileSource() = default;

    // Starts the source's thread and returns at once. False, with the reason, only when the
    // source cannot run at all; a modem that is not there (yet) is not an error: the source
    // keeps trying and posts 6000/6014 when it comes.
    virtual bool start(ProfileSink *sink, QString *error) = 0;

    // Stops the thread; afterwards the sink is never called again. Called before destruction
    // and safe to call twice.
    virtual void stop() = 0;

    // A report-mode setter (ZEMO_NetSrv_SetCSRegReport, ...SetPSRegReport) succeeded; the
    // engine has already changed the mode in its own state. The source passes it on to the
    // modem (AT+CREG=2) without blocking the caller; later states carry the modem's own mode.
    virtual void setRegReport(bool packetSwitched, int mode) = 0;

    // For messages, e.g. "AT port /dev/ttyUSB2" or "ModemManager modem 0".
    virtual QString description() const = 0;
};

// Makes a source of one kind: "--modem at:/dev/ttyUSB2" calls the "at" factory with
// "/dev/ttyUSB2"; a bare kind ("--modem modemmanager") calls it with an empty string. The
// factory may return null with *error set when its argument is malformed.
using SourceFactory = std::unique_ptr<ProfileSource> (*)(const QString &argument, QString *error);
// The library's own kinds are listed in SourceRegistry.cpp; this adds another (a test's), found
// after those.
ZEMOSIM_EXPORT bool registerSourceKind(const char *kind, SourceFactory factory);

}
