// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <DiagnosisContract.h>
#include <SaveTarget.h>

#include <QString>
#include <QTextStream>

#include <functional>

class QWidget;

// Writes an export file as UTF-8 text, line by line, to the target as SaveTarget opens it: a
// file is replaced only at commit(), once every line was written, so a failed export leaves
// an earlier file as it was; a character device is written in place; other nodes are refused.
// Both dialogs export through it; a failed open() and commit() are kept as the plug-in's last
// export (ExportRecord), which the host reads.
class ExportTextFile
{
public:
    enum Result { Written = 0, OpenFailed = 3, WriteFailed = 13 };

    explicit ExportTextFile(const QString &fileName);

    bool open();
    // Ends the line and flushes it to the file; after the first failure nothing more is written.
    void writeLine(const QString &line);
    // Written, or WriteFailed after any failure (the temporary file is then discarded).
    Result commit();
    // The reason of the failure, as the system gives it.
    QString errorString() const;

private:
    void record(DiagnosisContract::ExportResult::Status status);

    QString m_fileName;
    SaveTarget m_target;
    QTextStream m_stream;
    bool m_ok = false;
    QString m_error;
};

// One export of either dialog: opens fileName, lets `write` write its lines (only once the file
// is open), commits. Written, or the failure with the system's reason in *error.
ExportTextFile::Result writeExportFile(const QString &fileName, const std::function<void(ExportTextFile &)> &write,
                                       QString *error);

// The outcome of the last Save of either dialog, as the host reads it through the contract.
namespace ExportRecord {
DiagnosisContract::ExportResult last();
void set(DiagnosisContract::ExportResult::Status status, const QString &path, const QString &reason = QString());
}

// The export's outcome as both dialogs show it: an OK box over the dialog, texts translated;
// a failure's reason (errorString()) as the box's detailed text.
void showExportMessage(QWidget *parent, const QString &caption, const QString &text, const QString &reason = QString());
