// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

// The connection manager's UI font. The diagnostics window has a fixed size; a narrow,
// metric-compatible sans lets its four tab captions and the longest values fit in English and
// German. Platforms differ in their default (offscreen starts at 12 points), so the host sets
// it everywhere and a headless screenshot shows what the window shows.
namespace HostStyle {
constexpr int FontPointSize = 9;
inline QString fontFamily()
{
    return QStringLiteral("Liberation Sans");
}

inline QFont font()
{
    QFont font(fontFamily(), FontPointSize);
    // A missing family falls back to another sans, not to a serif.
    font.setStyleHint(QFont::SansSerif);
    return font;
}
}
