// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"

#include <QString>

#include <functional>

class QWidget;

// The question "save to which file?" that a plug-in asks before it writes an export. A
// plug-in calls SaveQuestion::answer() first and builds its own file dialog only when that
// gives nothing. The host sets an answer in its headless modes (--export), where no one sees
// a dialog; in window mode none is set and the user gets the real dialog.
namespace SaveQuestion {

// The file to save to, or a null QString for "cancelled".
using Answer = std::function<QString(QWidget *parent, const QString &startPath, const QString &filter)>;

// An empty answer takes the hook away again.
HOSTCORE_EXPORT void setAnswer(Answer answer);
HOSTCORE_EXPORT bool isAnswered();
// Precondition: isAnswered().
HOSTCORE_EXPORT QString answer(QWidget *parent, const QString &startPath, const QString &filter);

// Asks the question: the answer set, or else the file dialog. A name holding a wildcard
// (* or ?, what the dialog shows as its filter) is no file name: the question is asked again
// with "diagnostics.txt" in the folder chosen, a few times at most, then taken as cancelled. A
// name typed in the dialog without an extension gets the filter's (".txt"). Null: cancelled.
HOSTCORE_EXPORT QString ask(QWidget *parent, const QString &startPath, const QString &filter);

// True when the file name part of path holds a wildcard.
HOSTCORE_EXPORT bool holdsWildcard(const QString &path);

// Sets an answer for as long as it lives, and takes it away again however the scope ends.
class HOSTCORE_EXPORT AnswerScope
{
public:
    explicit AnswerScope(Answer answer) { setAnswer(std::move(answer)); }
    ~AnswerScope() { setAnswer({}); }
    AnswerScope(const AnswerScope &) = delete;
    AnswerScope &operator=(const AnswerScope &) = delete;
};

}
