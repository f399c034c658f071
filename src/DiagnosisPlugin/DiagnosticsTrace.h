// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QtDebug>

// Trace lines on the debug output. Every line starts with the time ("hh:mm:ss:zzz"), the
// source path and the function name, which the format's first three "%s" take:
//   DIAG_TRACE("%s: %s: %s: called");
//   DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetImeiInfo returned: %s, %li:", buf, result);
// A few lines carry no time; their format takes the path and the function name only:
//   DIAG_TRACE_NO_TIME("%s: %s called");
namespace DiagTrace {
QByteArray timeStamp();
// "../../src/DiagnosisPlugin/" + the file name of the given source path.
QByteArray sourcePath(const char *file);
// Whether the debug output is on: when it is off (QT_LOGGING_RULES="default.debug=false") a
// trace line is not even formatted, as qCDebug does.
inline bool enabled()
{
    const QLoggingCategory *category = QLoggingCategory::defaultCategory();
    return !category || category->isDebugEnabled();
}
}

#define DIAG_TRACE(format, ...)                                                                                        \
    for (bool diagTraceOn = DiagTrace::enabled(); diagTraceOn; diagTraceOn = false)                                    \
    qDebug(format, DiagTrace::timeStamp().constData(), DiagTrace::sourcePath(__FILE__).constData(), __func__,          \
           ##__VA_ARGS__)

// A helper that writes a line on behalf of its caller names the caller instead of itself:
//   DIAG_TRACE_FOR(caller, "%s: %s: %s:get plugin success");
#define DIAG_TRACE_FOR(function, format, ...)                                                                          \
    for (bool diagTraceOn = DiagTrace::enabled(); diagTraceOn; diagTraceOn = false)                                    \
    qDebug(format, DiagTrace::timeStamp().constData(), DiagTrace::sourcePath(__FILE__).constData(), function,          \
           ##__VA_ARGS__)

#define DIAG_TRACE_NO_TIME(format, ...)                                                                                \
    for (bool diagTraceOn = DiagTrace::enabled(); diagTraceOn; diagTraceOn = false)                                    \
    qDebug(format, DiagTrace::sourcePath(__FILE__).constData(), __func__, ##__VA_ARGS__)
