#include "WholeProcess.h"

#include "Measure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <vector>

namespace {

const int processTimeoutMs = 60000;

// Wall time from start to exit, or a negative value with *error.
double runOnce(const QString &program, const QStringList &arguments, QString *error)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Headless: the host exports instead of opening its window.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(processTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        *error = QStringLiteral("%1 %2 did not finish").arg(program, arguments.join(QLatin1Char(' ')));
        return -1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 exited with %3")
                     .arg(program, arguments.join(QLatin1Char(' ')))
                     .arg(process.exitCode());
        return -1;
    }
    return ms;
}

}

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
        const double helpMs = runOnce(hostProgram, {QStringLiteral("--help")}, &figures.error);
        const double exportMs = runOnce(hostProgram, {QStringLiteral("--export"), target}, &figures.error);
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
    return figures;
}
