#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QFileDialog;
class QWidget;

// Plays the user in front of the file dialog that a Save button opens: types the file name and
// accepts (or cancels), and answers "replace the existing file?" with yes. Runs from a timer
// because the dialog runs its own event loop, so create it before pressing the button.
// The demo host's --export and the tests drive the plug-in's Save buttons with it.
class FileDialogAnswerer : public QObject
{
public:
    enum class Answer { Accept, Cancel };

    explicit FileDialogAnswerer(const QString &fileName, Answer answer = Answer::Accept);

    // What the dialog looked like when it was answered.
    bool sawDialog() const { return m_dialogs > 0; }
    int dialogCount() const { return m_dialogs; }
    QString directory() const { return m_directory; }
    QStringList nameFilters() const { return m_nameFilters; }
    // The name field's text as the dialog opened ("*.txt" for a start path "<dir>/*.txt").
    QString initialFileName() const { return m_initialFileName; }
    QWidget *dialogParent() const { return m_parent; }
    // Why the dialog could not be answered as asked; empty when it was.
    QString error() const { return m_error; }

private:
    void tick();
    void answer(QFileDialog *dialog);
    bool isSelected(QFileDialog *dialog) const;

    QString m_fileName;
    Answer m_answer;
    QTimer m_timer;
    QFileDialog *m_current = nullptr;
    int m_dialogs = 0;
    int m_ticksSinceAnswer = 0;
    QString m_directory;
    QStringList m_nameFilters;
    QString m_initialFileName;
    QWidget *m_parent = nullptr;
    QString m_error;
};
