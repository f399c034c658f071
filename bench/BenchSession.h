// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Measure.h"

#include <CommonUtils.h>
#include <SimulatedSiblings.h>

#include <QList>
#include <QPluginLoader>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

class DiagnosticsUIPlugin;
class INotify;
class IUIPlugin;
class QPushButton;
class QTabWidget;

// The plug-in loaded from a build tree as the host loads it, on a host window of its own, with
// the steps of the tabbed diagnostics window that the benchmark times.
class BenchSession
{
public:
    // buildDir: where the plug-in and the translations are; configDir: the base directory the
    // plug-in reads plugins/DiagnosisPlugin/DiagnosisConfig.xml from.
    BenchSession(const QString &buildDir, const QString &configDir);
    ~BenchSession();
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    // modem: a profile (shipped name or file) or a live source; only for the simulated library.
    bool setUp(const QString &modem);
    QString error() const { return m_error; }
    QString pluginPath() const { return m_loader.fileName(); }
    QString deviceDescription() const { return m_deviceDescription; }

    // Each step returns what it measured; false in *ok (with error()) when the window did not
    // behave as it should.
    Sample showWindow(bool *ok);
    int pageCount() const;
    QString pageCaption(int index) const;
    int pageIndex(const QString &tabName) const; // -1 without that page
    void makeCurrentUntimed(int index);
    Sample makeCurrent(int index);
    Sample refresh();
    Sample exportToFile(bool *ok);
    QString exportPath() const;
    void closeWindow();

private:
    bool fail(const QString &message);
    QTabWidget *tabs() const;
    bool firstPageFilled();

    QString m_buildDir;
    QString m_configDir;
    QString m_error;
    QString m_deviceDescription;
    QPluginLoader m_loader;
    SimulatedSiblings m_siblings;
    IUIPlugin *m_plugin = nullptr;
    INotify *m_notify = nullptr;
    DiagnosticsUIPlugin *m_diagnostics = nullptr;
    QWidget m_host;
    QTemporaryDir m_exportDir;
    QList<CommonUtils::Message> m_messages;
};
