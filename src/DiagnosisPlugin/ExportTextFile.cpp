// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExportTextFile.h"

#include <CommonUtils.h>
#include <QtCompat.h>

using DiagnosisContract::ExportResult;

namespace {
// Carries one export from opening the target to its recorded outcome. writeExportFile drives the
// order: open, the caller's lines, then commit; m_ok carries the first failure through these
// steps, and commit turns it into the result. The outcome lands in this function-local static,
// shared by both dialogs, so each new record replaces the previous one.
ExportResult &lastExport()
{
    static ExportResult result;
    return result;
}
}

ExportResult ExportRecord::last()
{
    return lastExport();
}

void ExportRecord::set(ExportResult::Status status, const QString &path, const QString &reason)
{
    ExportResult &result = lastExport();
    result.status = status;
    result.path = path;
    result.reason = reason;
}

ExportTextFile::ExportTextFile(const QString &fileName)
    : m_fileName(fileName)
    , m_target(fileName)
{}

void ExportTextFile::record(ExportResult::Status status)
{
    // Takes the reason from m_error, so a failing step must fill that in before it calls this.
    ExportRecord::set(status, m_fileName, m_error);
}

bool ExportTextFile::open()
{
    m_ok = m_target.open(QIODevice::WriteOnly | QIODevice::Text);
    if (!m_ok) {
        m_error = m_target.errorString();
        record(ExportResult::Status::OpenFailed);
        return false;
    }
    m_stream.setDevice(m_target.device());
    QtCompat::setUtf8(m_stream);
    // Keeps the output free of a leading byte order mark, so the first bytes are those of the
    // first line.
    m_stream.setGenerateByteOrderMark(false);
    return true;
}

void ExportTextFile::writeLine(const QString &line)
{
    if (!m_ok)
        return;
    m_stream << line << '\n';
    m_stream.flush();
    // The stream hands its text to the file's own buffer; flush that too, so that a full disk
    // or a failing device shows here and not only at commit.
    QFileDevice *file = m_target.device();
    // The checks run left to right and stop at the first failure: the file is flushed only if the
    // stream accepted the text, and its error is read only after that flush.
    m_ok = m_stream.status() == QTextStream::Ok && file->flush() && file->error() == QFileDevice::NoError;
    if (!m_ok)
        m_error = file->errorString();
}

ExportTextFile::Result ExportTextFile::commit()
{
    // Without a device there is nothing to finish, so any reason already in m_error is kept and
    // recorded.
    if (!m_target.device()) {
        record(ExportResult::Status::WriteFailed);
        return WriteFailed;
    }
    if (m_ok) {
        m_stream.flush();
        m_ok = m_stream.status() == QTextStream::Ok;
    }
    // Detaches the stream before the target is cancelled or committed, so it holds no pointer to
    // the device while the target finishes and cannot write to it later.
    m_stream.setDevice(nullptr);
    if (!m_ok) {
        m_target.cancel();
        record(ExportResult::Status::WriteFailed);
        return WriteFailed;
    }
    if (!m_target.commit()) {
        m_error = m_target.errorString();
        record(ExportResult::Status::WriteFailed);
        return WriteFailed;
    }
    record(ExportResult::Status::Written);
    return Written;
}

QString ExportTextFile::errorString() const
{
    return m_error;
}

ExportTextFile::Result writeExportFile(const QString &fileName, const std::function<void(ExportTextFile &)> &write,
                                       QString *error)
{
    ExportTextFile file(fileName);
    if (!file.open()) {
        *error = file.errorString();
        return ExportTextFile::OpenFailed;
    }
    write(file);
    // Reached even when a line failed: writeLine reports nothing to its caller, so commit is where
    // that failure surfaces. *error is left untouched on success.
    const ExportTextFile::Result result = file.commit();
    if (result != ExportTextFile::Written)
        *error = file.errorString();
    return result;
}

void showExportMessage(QWidget *parent, const QString &caption, const QString &text, const QString &reason)
{
    CommonUtils::ShowMessage(QMessageBox::Information, parent, caption, text, QStringLiteral("IDS_OK"), QString(""),
                             QString(""), true, Qt::WindowCloseButtonHint, nullptr, QString(), true, reason);
}
