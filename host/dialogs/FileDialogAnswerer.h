// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QFileDialog;
class QMessageBox;
class QWidget;

// Plays the user in front of the file dialog that a Save button opens: types the file name and
// accepts (or cancels), and answers "replace the existing file?" with yes. It watches the
// application's show events, so it answers a dialog as soon as it is on screen; create it
// before pressing the button (a dialog already open when it is created is answered too).
// The demo host's --export and the tests drive the plug-in's Save buttons with it.
class FileDialogAnswerer : public QObject
{
public:
    enum class Answer { Accept, Cancel };

    explicit FileDialogAnswerer(const QString &fileName, Answer answer = Answer::Accept);
    ~FileDialogAnswerer() override;

    // What the dialog looked like when it was answered.
    bool sawDialog() const { return m_dialogs > 0; }
    int dialogCount() const { return m_dialogs; }
    // How many "replace the existing file?" questions were answered.
    int questionCount() const { return m_questions; }
    QString directory() const { return m_directory; }
    QStringList nameFilters() const { return m_nameFilters; }
    // The name field's text as the dialog opened ("*.txt" for a start path "<dir>/*.txt").
    QString initialFileName() const { return m_initialFileName; }
    QWidget *dialogParent() const { return m_parent; }
    // Why the dialog could not be answered as asked; empty when it was.
    QString error() const { return m_error; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dialogShown(QFileDialog *dialog);
    void questionShown(QMessageBox *question);
    void answer(QFileDialog *dialog);
    void answerQuestion(QMessageBox *question);
    void checkAccepted();
    bool isSelected(QFileDialog *dialog) const;

    QString m_fileName;
    Answer m_answer;
    QPointer<QFileDialog> m_current;
    // Started when a dialog was answered: one that is still open then did not take the answer.
    QTimer m_acceptDeadline;
    int m_dialogs = 0;
    int m_questions = 0;
    QString m_directory;
    QStringList m_nameFilters;
    QString m_initialFileName;
    QWidget *m_parent = nullptr;
    QString m_error;
};
