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

}
