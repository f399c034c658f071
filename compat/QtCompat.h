// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few places where Qt 5.15 and Qt 6 differ, answered once so the sources stay one.

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QTextStream>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringConverter>
#endif

#include <functional>
#include <utility>

namespace QtCompat {

// Text files are UTF-8 on both: Qt 5 streams default to the locale's codec.
inline void setUtf8(QTextStream &stream)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    stream.setEncoding(QStringConverter::Utf8);
#else
    stream.setCodec("UTF-8");
#endif
}

// INI files are UTF-8: Qt 5 reads them as Latin-1 unless told, Qt 6 always as UTF-8.
inline void setIniUtf8(QSettings &settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#else
    Q_UNUSED(settings)
#endif
}

// Windows scale with the screen's DPI, by the exact factor (120 DPI: 1.25), as Qt 6 does by
// default; call before the application object exists. Qt 5's offscreen platform makes up a
// 100 DPI screen: scaled by it, the headless pictures would differ from Qt 6's at 96.
inline void enableHighDpiScaling()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        return;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

// Where Qt's own catalogues (qtbase_de.qm) are installed.
inline QString translationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// A process that runs a function in the child between fork and exec (limits, dropped
// privileges): Qt 5 calls a virtual for it, Qt 6 a modifier set from outside.
class ChildSetupProcess : public QProcess
{
public:
    explicit ChildSetupProcess(std::function<void()> setup)
        : m_setup(std::move(setup))
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        setChildProcessModifier(m_setup);
#endif
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    void setupChildProcess() override
    {
        m_setup();
    }
#endif

private:
    std::function<void()> m_setup;
};

} // namespace QtCompat
