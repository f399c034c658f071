#include "DialogShell.h"

#include <CommonUtils.h>
#include <ExtendDialog.h>

#include <QDir>
#include <QFileDialog>

namespace DialogShell {

bool isFromFrame(const QObject *sender, const QWidget *frame)
{
    if (!sender)
        return true;
    for (const QObject *object = sender; object; object = object->parent()) {
        if (object == frame)
            return true;
    }
    return false;
}

void showFrame(ExtendDialog *frame, const QString &title)
{
    frame->setWindowModality(Qt::WindowModal);
    frame->setWindowTitle(title);
    frame->show();
    CommonUtils::MoveCentre(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose);
}

void forgetClosedFrame(const QObject *sender, QPointer<ExtendDialog> &frame)
{
    if (sender && sender != frame.data())
        return;
    if (frame) {
        frame->deleteLater();
        frame = nullptr;
    }
}

QString askExportFileName(QWidget *parent)
{
    const QString startPath = QDir::homePath() + QStringLiteral("/*.txt");
    return QFileDialog::getSaveFileName(parent, QString(), startPath, QStringLiteral("Text Files (*.txt)"),
                                        nullptr, QFileDialog::Options());
}

}
