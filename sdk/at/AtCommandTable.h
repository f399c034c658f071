// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The AT source's command sequence as a constant table: each command with the parser that
// reads its reply, what it fills in the modem state, and the follow-ups its reply calls for
// (AT+CCID when AT+CRSM fails, AT+CPBS? after a phone book is selected, AT+COPS? after the
// operator format is set, AT+CGCONTRDP for the active context). Pure: the session walks it
// over a port, the round-trip test over the simulator's interpreter.

#include "AtParsers.h"
#include "AtProfile.h"

#include <QByteArray>
#include <QList>

namespace At {

struct Command;

// What one reply gives the walker besides the state it fills.
struct Outcome
{
    // Sent next, in order, before the rest of the sequence.
    QList<Command> followUps;
    // The modem said OK but the reply cannot be this command's (an IMEI that is no IMEI):
    // the conversation is out of step, and the pass is to be dropped.
    bool mismatch = false;
};

using ReplyHandler = void (*)(const AtResponse &reply, ModemState &state, Outcome &outcome);

struct Command
{
    QByteArray text;             // without the terminating CR
    ReplyHandler read = nullptr; // nullptr: only the final result matters
    const char *fills = "";      // the ModemState members it sets, for the reader
};

enum class Phase {
    Init,     // once the port is open: echo off, numeric errors, IRA texts
    Identity, // once per appearance of the modem, and when the PIN turns READY
    State,    // every pass
};

// The window's page a command is read for. The first page's (the device's identity, with
// the product type that chooses the window, and the set-up every reply needs) are read before
// the rest, so that the window can open on them while the other pages are still being read.
enum class Page {
    First,
    Later,
};

struct CommandRow
{
    Phase phase;
    Page page;
    Command command;
};

// Every row, in the order they are sent within a phase.
const QList<CommandRow> &commandTable();
// The rows of one phase, in table order.
QList<Command> commandsOf(Phase phase);
// The rows of one phase that a page is read for.
QList<Command> commandsOf(Phase phase, Page page);
// The report-mode setters, sent after Init and whenever the client changes a mode:
// AT+CREG=cs, AT+CGREG=ps, AT+CEREG=ps, AT+C5GREG=ps.
QList<Command> reportModeCommands(int cs, int ps);

// Walks commands in order, follow-ups first: take() the next one, send it, give its reply to
// done(). Pure bookkeeping, no timing.
class CommandQueue
{
public:
    void append(const QList<Command> &commands) { m_commands += commands; }
    void clear() { m_commands.clear(); }
    bool isEmpty() const { return m_commands.isEmpty(); }
    Command take() { return m_commands.takeFirst(); }
    // Runs the command's reader on the reply and queues its follow-ups; false when the reply
    // shows the conversation out of step.
    bool done(const Command &command, const AtResponse &reply, ModemState &state);

private:
    QList<Command> m_commands;
};

} // namespace At
