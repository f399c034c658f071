#include "ExportTextFile.h"

#include <CommonUtils.h>

ExportTextFile::ExportTextFile(const QString &fileName)
    : m_file(fileName)
{
}

bool ExportTextFile::open()
{
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (m_ok) {
        m_stream.setDevice(&m_file);
        m_stream.setCodec("UTF-8");
        m_stream.setGenerateByteOrderMark(false);
    }
    return m_ok;
}

void ExportTextFile::writeLine(const QString &line)
{
    if (!m_ok)
        return;
    m_stream << line << '\n';
    m_stream.flush();
    // The stream hands its text to the file's own buffer; flush that too, so that a full disk
    // shows here and not only (unreported) at commit.
    m_ok = m_stream.status() == QTextStream::Ok && m_file.flush() && m_file.error() == QFileDevice::NoError;
}

ExportTextFile::Result ExportTextFile::commit()
{
    if (!m_file.isOpen())
        return WriteFailed;
    if (m_ok) {
        m_stream.flush();
        m_ok = m_stream.status() == QTextStream::Ok && m_file.flush();
    }
    if (!m_ok) {
        m_file.cancelWriting();
        m_file.commit();
        return WriteFailed;
    }
    return m_file.commit() ? Written : WriteFailed;
}

void showExportMessage(QWidget *parent, const QString &caption, const QString &text)
{
    CommonUtils::ShowMessage(QMessageBox::Information, parent, caption, text, QStringLiteral("IDS_OK"),
                             QString(""), QString(""), true, Qt::WindowCloseButtonHint, nullptr, QString(),
                             true);
}
