// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WholeProcess.h"

#include "Measure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <vector>

namespace {

const int processTimeoutMs = 60000;

// Wall time from start to exit, or a negative value with *error. With a trace, the plug-in's
// trace is kept there and *startMs is the time of day the process was started.
double runOnce(const QString &program, const QStringList &arguments, QString *error, QByteArray *trace = nullptr,
               int *startMs = nullptr)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Headless: the host exports instead of opening its window, on the platform it picks for
    // that itself (this program's own is not the user's).
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Turns on the default category's debug output, which is read from standard error below.
    // Without a trace that output is discarded.
    if (trace)
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!trace)
        process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // Trace lines are stamped with the time of day, so the start has to be noted on the same
    // clock. The duration itself comes from the elapsed timer.
    if (startMs)
        *startMs = QTime::currentTime().msecsSinceStartOfDay();
    timer.start();
    process.start(program, arguments);
    // Also false when the program could not be started, so that is reported as not finished too.
    // After kill() the second wait lets the process end before its QProcess object is destroyed.
    if (!process.waitForFinished(processTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        *error = QStringLiteral("%1 %2 did not finish").arg(program, arguments.join(QLatin1Char(' ')));
        return -1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (trace)
        *trace = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 exited with %3")
                     .arg(program, arguments.join(QLatin1Char(' ')))
                     .arg(process.exitCode());
        return -1;
    }
    return ms;
}

// The time of day of the first trace line of the function and text, in ms; -1 without one.
int traceTime(const QByteArray &trace, const QString &functionAndText)
{
    // The multiline option lets ^ and $ match at each line of the trace, so the text has to be the
    // end of its line. Of several matching lines the first one counts.
    const QRegularExpression line(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d):(\\d\\d\\d): [^:]*: ")
                                      + QRegularExpression::escape(functionAndText) + QLatin1Char('$'),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(trace));
    if (!match.hasMatch())
        return -1;
    // A stamp of 12:34:56:789 gives 45296000 + 789 = 45296789.
    return QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay()
           + match.captured(2).toInt();
}

}

// Works in two rounds: first the totals of --help and --export without a trace, then separate
// exports with the trace on, so that writing the trace does not burden the totals. The first
// failure returns at once, with error set and the figures not yet reached left at 0.
WholeProcessFigures timeWholeProcess(const QString &hostProgram, int runs)
{
    WholeProcessFigures figures;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        figures.error = QStringLiteral("no temporary directory");
        return figures;
    }
    const QString target = dir.filePath(QStringLiteral("diagnostics.txt"));
    std::vector<double> help, exports;
    // One untimed run of each first: the same cold start for every timed run.
    for (int run = -1; run < runs; ++run) {
        // Run -1 is the warm-up, so with runs = 3 each command is started four times and three
        // times are kept. Alternating the two spreads a change in the machine's load over both.
        const double helpMs = runOnce(hostProgram, {QStringLiteral("--help")}, &figures.error);
        const double exportMs = runOnce(hostProgram, {QStringLiteral("--export"), target}, &figures.error);
        // runOnce() has already put the reason into figures.error.
        if (helpMs < 0 || exportMs < 0)
            return figures;
        if (run >= 0) {
            help.push_back(helpMs);
            exports.push_back(exportMs);
        }
    }
    figures.runs = runs;
    figures.helpMedianMs = median(help);
    figures.exportMedianMs = median(exports);

    std::vector<double> startToInit, initToSave, fileDialog, write, writtenToExit;
    for (int run = 0; run < runs; ++run) {
        QByteArray trace;
        int startMs = 0;
        const double totalMs =
            runOnce(hostProgram, {QStringLiteral("--export"), target}, &figures.error, &trace, &startMs);
        if (totalMs < 0)
            return figures;
        // These four moments cut the run into five stretches. All are needed, since each stretch
        // is the difference of two neighbours.
        const int init = traceTime(trace, QStringLiteral("Init: called"));
        const int save = traceTime(trace, QStringLiteral("onButtonSaveClicked: called"));
        const int saving = traceTime(trace, QStringLiteral("saveToFile: called"));
        const int written = traceTime(trace, QStringLiteral("saveToFile: file writing success"));
        if (init < 0 || save < 0 || saving < 0 || written < 0) {
            figures.error = QStringLiteral("the export's trace lacks the lines it is timed by");
            return figures;
        }
        // Started at 1000 with marks at 1200, 1500, 1550 and 1560 and a total of 700 ms, a run
        // gives 200, 300, 50, 10 and 140. The five add up to the total of that run; their medians
        // over several runs need not.
        startToInit.push_back(init - startMs);
        initToSave.push_back(save - init);
        fileDialog.push_back(saving - save);
        write.push_back(written - saving);
        // The exit leaves no trace line, so its time of day is the start plus the measured total.
        writtenToExit.push_back(startMs + totalMs - written);
    }
    figures.startToInitMs = median(startToInit);
    figures.initToSaveMs = median(initToSave);
    figures.fileDialogMs = median(fileDialog);
    figures.writeMs = median(write);
    figures.writtenToExitMs = median(writtenToExit);
    return figures;
}
