#pragma once

#include <QSaveFile>
#include <QString>
#include <QTextStream>

class QWidget;

// Writes an export file as UTF-8 text, line by line. Nothing reaches the chosen file unless
// every line was written: the text goes to a temporary file that replaces the target only at
// commit(), so a failed export leaves an earlier file as it was.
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

private:
    QSaveFile m_file;
    QTextStream m_stream;
    bool m_ok = false;
};

// The export's outcome as both dialogs show it: an OK box over the dialog, texts translated.
void showExportMessage(QWidget *parent, const QString &caption, const QString &text);
