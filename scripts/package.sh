#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from a build tree (CPack on it: no second build).
#   scripts/package.sh [BUILD_DIR]          build/diagnosis_VERSION_ARCH.deb
#   scripts/package.sh --test [BUILD_DIR]   also installs it, tries it and removes it (root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
test=false
if [ "${1:-}" = "--test" ]; then
    test=true
    shift
fi
build=${1:-$root/build}

# What CPack needs beside the build: dpkg-shlibdeps (dpkg-dev) and file for Depends, help2man for
# the man pages (the build makes them when it finds it).
packages=(dpkg-dev file help2man fakeroot)
$test && packages+=(lintian desktop-file-utils appstream reuse)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$build/CMakeCache.txt" ] || "$root/scripts/setup.sh" --window "$build"
# The configuration again, so that it sees help2man; then whatever that adds (the man pages).
cmake "$build" >/dev/null
jobs=${BUILD_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
rm -f "$build"/diagnosis_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/diagnosis_*.deb)
echo "package: $deb"
if $test; then
    bash "$root/tests/package/test-package.sh" "$deb"
fi
