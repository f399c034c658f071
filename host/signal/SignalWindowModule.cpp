// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The signal view module's one export.

#include "SignalView.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) SignalWindow *
diagnosis_signal_window_v1(const SignalWindow::Writer &writer, QWidget *parent)
{
    return new SignalView(writer, parent);
}

static_assert(std::is_same_v<decltype(&diagnosis_signal_window_v1), SignalWindowEntry>, "the entry the host looks for");
