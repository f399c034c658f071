// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramRun.h"

#include <QProcess>

// Runs a program to its end within a time limit and keeps its exit code and both outputs, which
// this turns into a readable text for a failed test, with standard error cut to 4000 characters.
QString ProgramRun::describe() const
{
    return QStringLiteral("exit %1%2\nstdout: %3\nstderr: %4")
        .arg(exitCode)
        .arg(finished ? QString() : QStringLiteral(" (did not finish)"))
        .arg(QString::fromUtf8(out), QString::fromUtf8(err).left(4000));
}

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                      int timeoutMs, const QString &workingDirectory)
{
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // The chain stops at the first failure, so a program that could not start is not waited for.
    run.finished = process.waitForStarted(5000) && process.waitForFinished(timeoutMs)
                   && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A killed program counts as crashed and gets -1; the outputs still hold what it wrote before.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
