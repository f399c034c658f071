// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

namespace Sim {

// Information lines and final result of one command line.
struct AtReply
{
    enum Result { Ok, Error, CmeError, CmsError };
    QList<QByteArray> lines;
    Result result = Ok;
    int code = 0;

    bool failed() const { return result != Ok; }
    void error() { result = Error; }
    void cme(int n)
    {
        result = CmeError;
        code = n;
    }
    void cms(int n)
    {
        result = CmsError;
        code = n;
    }
    void line(const QByteArray &text) { lines.append(text); }
};

} // namespace Sim
