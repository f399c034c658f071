#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, configures, builds and starts the demo host on the simulated modem.
#   scripts/run.sh [diagnosis-host options...]     e.g. scripts/run.sh --modem lte --lang de
# With a display the host opens its window. Without one ($DISPLAY and $WAYLAND_DISPLAY unset)
# it prints the export of the diagnostics window to standard output and writes a PNG of each
# page into the build folder; the options given are used for both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DIAG_BUILD_DIR:-$root/build}   # DIAG_BUILD_DIR: another build folder

# Build output goes to standard error, so that standard output carries only what the host says.
"$root/scripts/setup.sh" --window "$build" >&2
host=$build/bin/diagnosis-host

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$host" "$@"
fi

# A headless job the user asked for runs as asked.
for arg in "$@"; do
    case $arg in
        --export|--export=*|--screenshot|--screenshot=*|--signal-log|--signal-log=*|--signal-png|--signal-png=*|-h|--help|--help-all|-v|--version)
            exec "$host" "$@" ;;
    esac
done

echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): showing the diagnostics window headless." >&2
export_file=$build/diagnostics-export.txt
rm -f "$export_file"
"$host" "$@" --export "$export_file" >&2
cat "$export_file"
echo "The export above is also in $export_file" >&2

rm -f "$build"/diagnostics-page-*.png
page=0
while :; do
    shot=$build/diagnostics-page-$page.png
    status=0
    message=$("$host" "$@" --screenshot "$shot" --tab "$page" 2>&1 >/dev/null) || status=$?
    # 3: the window has no such page, so every page has been taken.
    [ "$status" -eq 3 ] && break
    if [ "$status" -ne 0 ]; then
        echo "$message" >&2
        exit "$status"
    fi
    echo "Screenshot of page $page: $shot" >&2
    page=$((page + 1))
done
