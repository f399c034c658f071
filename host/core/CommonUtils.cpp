// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommonUtils.h"

#include "Change.h"

#include <QtCompat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace {
QString pluginLibraryPath;
CommonUtils::MessageHandler messageHandler;

// Button texts arrive as resource keys; a key without translation is shown as it is.
QString buttonText(const QString &key)
{
    const QString text = Change::tr(key, QStringLiteral("DiagnosisPlugin"));
    return text.isEmpty() ? key : text;
}

// The text after "key=" in the file's [group], as written (trimmed), or a null string.
QString rawIniValue(const QString &fileName, const QString &group, const QString &key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    QtCompat::setUtf8(in);
    QString section;
    QString found;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Like QSettings, the last entry of a key wins.
        if (equals > 0 && section == group && line.left(equals).trimmed() == key)
            found = line.mid(equals + 1).trimmed();
    }
    return found;
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Top-left corner for the frame so that all of it lies on the area; a frame larger than the
// area keeps its top-left corner (title bar, close button) on it.
QPoint keptOn(const QRect &frame, const QRect &area)
{
    const int x = qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

// Centres itself once its final size is known, just before it appears.
class CentringMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool centre = false;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (centre && !event->spontaneous())
            CommonUtils::MoveCentre(this);
    }
};
}

QString CommonUtils::GetSettings(QString group, QString key)
{
    QVariant value;
    if (!pluginLibraryPath.isEmpty()) {
        const QString fileName = QDir(pluginLibraryPath).filePath(QStringLiteral("settings.ini"));
        QSettings settings(fileName, QSettings::IniFormat);
        QtCompat::setIniUtf8(settings);
        settings.beginGroup(group);
        value = settings.value(key);
        // The INI reader splits unquoted values at commas and trims the parts; give the text
        // back as written.
        if (value.userType() == QMetaType::QStringList) {
            const QString raw = rawIniValue(fileName, group, key);
            if (!raw.isNull())
                return raw;
        }
    }
    if (!value.isValid()) {
        if (group == QLatin1String("version") && key == QLatin1String("version"))
            return QCoreApplication::applicationVersion();
        return QString();
    }
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString CommonUtils::GetPluginLibraryPath()
{
    return pluginLibraryPath;
}

void CommonUtils::SetPluginLibraryPath(const QString &dir)
{
    QString path = QDir::fromNativeSeparators(dir);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    pluginLibraryPath = path;
}

int CommonUtils::ShowMessage(QMessageBox::Icon icon, QWidget *parent, QString caption, QString text, QString button1,
                             QString button2, QString button3, bool modal, Qt::WindowFlags flags, QDialog **dialogOut,
                             QString checkText, bool centre)
{
    return ShowMessage(icon, parent, caption, text, button1, button2, button3, modal, flags, dialogOut, checkText,
                       centre, QString());
}

int CommonUtils::ShowMessage(QMessageBox::Icon icon, QWidget *parent, QString caption, QString text, QString button1,
                             QString button2, QString button3, bool modal, Qt::WindowFlags flags, QDialog **dialogOut,
                             QString checkText, bool centre, QString details)
{
    if (dialogOut)
        *dialogOut = nullptr;
    if (messageHandler) {
        messageHandler(Message{icon, caption, text, parent, {button1, button2, button3}, modal, flags, details});
        return 0;
    }

    auto *box = new CentringMessageBox(icon, caption, text, QMessageBox::NoButton, parent, flags);
    box->centre = centre;
    if (!details.isEmpty())
        box->setDetailedText(details);
    const QString keys[] = {button1, button2, button3};
    QAbstractButton *buttons[] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (keys[i].isEmpty())
            continue;
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons[i] = box->addButton(buttonText(keys[i]), role);
        // Closing the box (title bar, Escape) answers with the last button; with several
        // rejecting buttons the box would otherwise refuse to close.
        box->setEscapeButton(buttons[i]);
    }
    if (!checkText.isEmpty())
        box->setCheckBox(new QCheckBox(buttonText(checkText), box));

    if (!modal) {
        // The caller may keep the box through dialogOut until it closes; it deletes itself then.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        if (dialogOut)
            *dialogOut = box;
        box->show();
        return -1;
    }

    QPointer<QMessageBox> guard(box);
    if (dialogOut)
        *dialogOut = box;
    box->exec();
    // The box is gone after this call; leave no dangling pointer with the caller.
    if (dialogOut)
        *dialogOut = nullptr;
    if (!guard)
        return -1;
    const QAbstractButton *clicked = box->clickedButton();
    delete box;
    for (int i = 0; i < 3; ++i) {
        if (clicked && buttons[i] == clicked)
            return i;
    }
    return -1;
}

void CommonUtils::SetMessageHandler(MessageHandler handler)
{
    messageHandler = std::move(handler);
}

void CommonUtils::MoveCentre(QDialog *dialog)
{
    if (!dialog)
        return;
    QWidget *parent = dialog->parentWidget();
    if (!dialog->isWindow()) {
        // Embedded in another widget: centre within it, in its coordinates.
        if (parent) {
            QRect frame = dialog->frameGeometry();
            frame.moveCenter(parent->rect().center());
            dialog->move(frame.topLeft());
        }
        return;
    }
    QWidget *parentWindow = parent ? parent->window() : nullptr;
    QScreen *screen = parentWindow ? parentWindow->screen() : dialog->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();

    // A dialog shown a moment ago has no frame yet: the window manager adds it later. It gets
    // the frame its parent has, so that one stands in for it.
    QMargins margins = frameMargins(dialog);
    if (margins.isNull() && parentWindow)
        margins = frameMargins(parentWindow);
    QRect frame = dialog->geometry().marginsAdded(margins);
    frame.moveCenter(parentWindow ? parentWindow->frameGeometry().center() : available.center());
    frame.moveTopLeft(keptOn(frame, available));

    // move() places the frame by the frame Qt knows now, which may still be none.
    const QPoint client = frame.topLeft() + QPoint(margins.left(), margins.top());
    dialog->move(client - (dialog->geometry().topLeft() - dialog->pos()));
}

void CommonUtils::GetApplicationStringHeightAndWidth(QString text, int &width, int &height)
{
    const QFontMetrics metrics(QApplication::font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    height = metrics.lineSpacing() * lines.size();
}
