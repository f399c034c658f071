#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a build needs (when missing), configures and builds.
#   scripts/setup.sh [--window] [--preset NAME] [BUILD_DIR] [extra cmake arguments...]
# --window: only what the demo host's window needs to build and run (scripts/run.sh), and only
# those targets; otherwise everything the tests, the sanitizer and fuzz builds need, and all.
# --preset: the configuration from CMakePresets.json (default, qt5, asan, fuzz; --window: window).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
window_only=false
if [ "${1:-}" = "--window" ]; then
    window_only=true
    shift
fi
preset=default
if [ "${1:-}" = "--preset" ]; then
    preset=$2
    shift 2
fi
build=${1:-$root/build}
shift || true

# Qt 6 unless the arguments ask for Qt 5 (-DDIAG_QT_MAJOR=5).
qt_major=6
[ "$preset" = qt5 ] && qt_major=5
for arg in "$@"; do
    case "$arg" in -DDIAG_QT_MAJOR=*) qt_major=${arg#-DDIAG_QT_MAJOR=} ;; esac
done
case "$qt_major" in
    # Debian 12's Qt 6 Charts needs Qt 6 OpenGL's CMake files without depending on them.
    6) qt_packages=(qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-serialport-dev qt6-charts-dev
                    libqt6opengl6-dev libgl-dev qt6-translations-l10n qt6-wayland) ;;
    5) qt_packages=(qtbase5-dev qttools5-dev qttools5-dev-tools libqt5serialport5-dev libqt5charts5-dev
                    qttranslations5-l10n qtwayland5) ;;
    *) echo "setup.sh: -DDIAG_QT_MAJOR takes 6 or 5, not $qt_major" >&2; exit 2 ;;
esac
# The host links libmm-glib (the ModemManager source) but needs no ModemManager daemon to run.
# The metrics exporter serves with prometheus-cpp's pull exposer.
packages=(cmake g++ make pkg-config "${qt_packages[@]}" libmm-glib-dev libglib2.0-dev prometheus-cpp-dev
          fonts-dejavu-core)
if ! $window_only; then
    # The suites: an X server with a window manager and its tools, weston, a bus and the ModemManager daemon
    # (gdbus from libglib2.0-bin), the clipboard reader; clang and its runtimes for the fuzz build,
    # clang-format for the layout check; the accessibility bus and pyatspi, which reads it as a
    # screen reader does; a Prometheus server (with promtool), node_exporter and systemd-analyze
    # for the exporter's tests.
    packages+=(xvfb xauth openbox xdotool x11-utils xclip fonts-liberation2 dbus modemmanager libglib2.0-bin
               clang libclang-rt-14-dev llvm clang-format at-spi2-core python3-pyatspi prometheus
               prometheus-node-exporter systemd weston)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# BUILD_JOBS limits the parallel jobs on a shared machine.
jobs=${BUILD_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
if $window_only; then
    # A new build folder leaves out the suites and benchmarks; one that has them keeps them
    # (scripts/test.sh made it), and only the window's targets are brought up to date.
    parts=()
    [ -f "$build/CMakeCache.txt" ] || parts=(--preset window)
    cmake -S "$root" "${parts[@]}" -B "$build" "$@"
    # BUILD_TARGETS (space-separated) builds only those targets and what they need.
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$jobs" "${targets[@]}" --target diagnosis-host DiagnosisPlugin diagnosis_translations diagnosis-atsim
else
    cmake -S "$root" --preset "$preset" -B "$build" "$@"
    # BUILD_TARGETS (space-separated) builds only those targets and what they need.
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
fi
