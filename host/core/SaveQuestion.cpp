// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveQuestion.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace SaveQuestion {
namespace {

// After that many names that are none, the question counts as cancelled.
constexpr int kRounds = 3;

// "Text Files (*.txt)" -> "txt"; empty when the filter names no single extension.
QString filterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A typed name without an extension gets the filter's; an existing node (a terminal,
// /dev/null) keeps its name.
QString withSuffix(const QString &name, const QString &filter)
{
    const QString suffix = filterSuffix(filter);
    const QFileInfo info(name);
    if (suffix.isEmpty() || !info.suffix().isEmpty() || info.fileName().isEmpty() || info.exists())
        return name;
    return name + QLatin1Char('.') + suffix;
}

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

bool holdsWildcard(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

QString ask(QWidget *parent, const QString &startPath, const QString &filter)
{
    QString start = startPath;
    for (int round = 0; round < kRounds; ++round) {
        QString name;
        if (isAnswered()) {
            name = answer(parent, start, filter);
        } else {
            name = QFileDialog::getSaveFileName(parent, QString(), start, filter, nullptr, QFileDialog::Options());
            if (!name.isNull())
                name = withSuffix(name, filter);
        }
        if (name.isNull() || !holdsWildcard(name))
            return name;
        start = QFileInfo(name).absolutePath() + QStringLiteral("/diagnostics.txt");
    }
    return QString();
}

}
