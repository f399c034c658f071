// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveQuestion.h"

namespace SaveQuestion {
namespace {
// Keeps one program-wide callback that supplies a save path in place of a question. Until one is
// set, or after an empty one is set, answer() returns a null string.
Answer &current()
{
    static Answer answer;
    return answer;
}
}

void setAnswer(Answer answer)
{
    current() = std::move(answer);
}

bool isAnswered()
{
    return bool(current());
}

QString answer(QWidget *parent, const QString &startPath, const QString &filter)
{
    const Answer &answer = current();
    return answer ? answer(parent, startPath, filter) : QString();
}

}
