#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The C++ sources laid out as .clang-format says (clang-format 14).
#   scripts/format.sh           rewrite the files
#   scripts/format.sh --check   only report, and fail when a file is not laid out so
# The tests' data tables (their _data() functions) keep their hand layout between
# "// clang-format off" and "// clang-format on": clang-format 14 breaks between every two
# string literals of a << chain, whatever the settings.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
if [ "${1:-}" = "--check" ]; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
    echo "format: every C++ file is laid out as .clang-format says"
else
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
fi
