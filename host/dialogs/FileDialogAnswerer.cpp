#include "FileDialogAnswerer.h"
#include "VisibleWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

const int tickMs = 20;
// The file dialog gets this long (in ticks) to close after it was answered.
const int answerTicks = 250;

}

FileDialogAnswerer::FileDialogAnswerer(const QString &fileName, Answer answer)
    : m_fileName(fileName), m_answer(answer)
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &FileDialogAnswerer::tick);
    m_timer.start();
}

void FileDialogAnswerer::tick()
{
    auto *question = visibleWindow<QMessageBox>(
        [](QMessageBox *box) { return qobject_cast<QFileDialog *>(box->parentWidget()) != nullptr; });
    if (question) {
        if (QAbstractButton *yes = question->button(QMessageBox::Yes))
            yes->click();
        else
            question->reject();
        return;
    }
    auto *dialog = visibleWindow<QFileDialog>();
    if (!dialog)
        return;
    if (dialog != m_current) {
        m_current = dialog;
        ++m_dialogs;
        m_ticksSinceAnswer = 0;
        answer(dialog);
        return;
    }
    if (++m_ticksSinceAnswer > answerTicks) {
        m_error = QStringLiteral("the file dialog did not accept %1").arg(m_fileName);
        dialog->reject();
    }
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
    // Accepted from the event loop, not from this tick: for an existing file the dialog asks
    // whether to replace it in a loop of its own, and Qt fires no timer inside its own timeout,
    // so the question would never be answered.
    QMetaObject::invokeMethod(
        dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); }, // public in QDialog
        Qt::QueuedConnection);
}

bool FileDialogAnswerer::isSelected(QFileDialog *dialog) const
{
    const QStringList files = dialog->selectedFiles();
    return files.size() == 1 && QDir::cleanPath(files.first()) == QDir::cleanPath(m_fileName);
}
