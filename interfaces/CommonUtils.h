// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Small services of the host: settings, paths, message boxes and layout helpers.
class HOSTCORE_EXPORT CommonUtils
{
public:
    // Value of group/key in "settings.ini" of the plug-in library path. "version"/"version"
    // falls back to the application's own version when the file does not set it.
    static QString GetSettings(QString group, QString key);

    // The host's base directory (no trailing separator); plug-ins append
    // "/plugins/<name>/" to it.
    static QString GetPluginLibraryPath();
    static void SetPluginLibraryPath(const QString &dir);

    // Shows a message box and returns the button pressed. When a message handler is set,
    // the handler receives the message instead and nothing is shown (headless runs, tests).
    static int ShowMessage(QMessageBox::Icon icon, QWidget *parent, QString caption, QString text, QString button1,
                           QString button2, QString button3, bool modal, Qt::WindowFlags flags, QDialog **dialogOut,
                           QString checkText, bool centre);
    // The same with a detailed text (the box's "Show Details..."), for example the system's
    // reason of a failure.
    static int ShowMessage(QMessageBox::Icon icon, QWidget *parent, QString caption, QString text, QString button1,
                           QString button2, QString button3, bool modal, Qt::WindowFlags flags, QDialog **dialogOut,
                           QString checkText, bool centre, QString details);

    struct Message
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QWidget *parent;
        QStringList buttons; // the three button keys as given, empty ones included
        bool modal;
        Qt::WindowFlags flags;
        QString details; // empty when the box has no detailed text
    };
    using MessageHandler = std::function<void(const Message &)>;
    // An empty handler switches back to real message boxes.
    static void SetMessageHandler(MessageHandler handler);

    // Centres the dialog on its parent's window, or on the screen without a parent, and keeps
    // its whole frame, title bar included, on the available area of that screen.
    static void MoveCentre(QDialog *dialog);

    // Width and height of the text in the application's font.
    static void GetApplicationStringHeightAndWidth(QString text, int &width, int &height);
};
