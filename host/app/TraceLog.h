// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where a window run's trace goes: the plug-in's and the library's lines fill a log file of
// the user's, so that the terminal shows only what went wrong.
namespace TraceLog {

// $XDG_STATE_HOME/diagnosis-host/trace.log (~/.local/state/... without it).
QString defaultPath();

// From now on debug, info and warning messages go to the log (the previous session's log is
// kept beside it as trace.log.old); critical and fatal ones to standard error as well. When
// neither the state folder nor the cache folder takes the log, the trace is dropped and the
// reason returned; empty on success.
QString install();
// The file install() writes to; empty before it or without one.
QString path();

}
