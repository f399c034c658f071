// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The shipped configuration with one tab holding `rows` shown rows: its own rows first (as many
// as fit), then rows named "Bench row N" that show the shipped rows' captions in turn. Those
// extra rows match no device query, so they cost the window's own work only. Empty, with
// *error, when the tab is not in the configuration or rows < 1.
QByteArray scaledConfig(const QByteArray &shipped, const QString &tabName, int rows, QString *error);
