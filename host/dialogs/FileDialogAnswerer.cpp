// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileDialogAnswerer.h"
#include "VisibleWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// How long an answered file dialog gets to close.
const int acceptDeadlineMs = 5000;

bool isOverwriteQuestion(QMessageBox *box)
{
    return qobject_cast<QFileDialog *>(box->parentWidget()) != nullptr;
}

}

FileDialogAnswerer::FileDialogAnswerer(const QString &fileName, Answer answer)
    : m_fileName(fileName)
    , m_answer(answer)
{
    m_acceptDeadline.setSingleShot(true);
    m_acceptDeadline.setInterval(acceptDeadlineMs);
    connect(&m_acceptDeadline, &QTimer::timeout, this, &FileDialogAnswerer::checkAccepted);
    qApp->installEventFilter(this);
    // Opened before this object existed: no show event will come for it.
    if (auto *question = visibleWindow<QMessageBox>(isOverwriteQuestion))
        questionShown(question);
    else if (auto *dialog = visibleWindow<QFileDialog>())
        dialogShown(dialog);
}

FileDialogAnswerer::~FileDialogAnswerer()
{
    qApp->removeEventFilter(this);
}

bool FileDialogAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // A show event means the window went from hidden to shown: a new opening to answer.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        if (auto *question = qobject_cast<QMessageBox *>(watched)) {
            if (isOverwriteQuestion(question))
                questionShown(question);
        } else if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
            dialogShown(dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}

// The show event comes from inside show(), before the dialog's own event loop runs: the
// answer is queued so that it reaches a dialog that is fully open.
void FileDialogAnswerer::dialogShown(QFileDialog *dialog)
{
    m_current = dialog;
    ++m_dialogs;
    QPointer<QFileDialog> guard(dialog);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            if (guard)
                answer(guard);
        },
        Qt::QueuedConnection);
}

void FileDialogAnswerer::questionShown(QMessageBox *question)
{
    QPointer<QMessageBox> guard(question);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            if (guard && guard->isVisible())
                answerQuestion(guard);
        },
        Qt::QueuedConnection);
}

void FileDialogAnswerer::answerQuestion(QMessageBox *question)
{
    ++m_questions;
    if (QAbstractButton *yes = question->button(QMessageBox::Yes))
        yes->click();
    else
        question->reject();
}

void FileDialogAnswerer::answer(QFileDialog *dialog)
{
    m_directory = dialog->directory().absolutePath();
    m_nameFilters = dialog->nameFilters();
    m_parent = dialog->parentWidget();
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        m_initialFileName = edit->text();
    if (m_answer == Answer::Cancel) {
        dialog->reject();
        return;
    }
    dialog->selectFile(m_fileName);
    if (!isSelected(dialog)) {
        // A folder the dialog cannot show: the full path in the name field still names it.
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(m_fileName);
    }
    if (!isSelected(dialog)) {
        m_error = QStringLiteral("the file dialog would not select %1").arg(m_fileName);
        dialog->reject();
        return;
    }
    m_acceptDeadline.start();
    // For an existing file accept() asks whether to replace it and waits in a loop of its own;
    // the question's show event is answered from there.
    static_cast<QDialog *>(dialog)->accept(); // public in QDialog
}

void FileDialogAnswerer::checkAccepted()
{
    if (m_current && m_current->isVisible()) {
        m_error = QStringLiteral("the file dialog did not accept %1").arg(m_fileName);
        // A question still open inside accept() would keep the dialog's loop waiting.
        QFileDialog *dialog = m_current;
        if (auto *question =
                visibleWindow<QMessageBox>([dialog](QMessageBox *box) { return box->parentWidget() == dialog; }))
            question->reject();
        m_current->reject();
    }
}

bool FileDialogAnswerer::isSelected(QFileDialog *dialog) const
{
    const QStringList files = dialog->selectedFiles();
    return files.size() == 1 && QDir::cleanPath(files.first()) == QDir::cleanPath(m_fileName);
}
