#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian source package (debian/) from the tree and the binary packages from it, as a
# distribution builds them: dpkg-buildpackage in a copy of the tree's files, so that the packages
# and the build land in OUT_DIR instead of beside the clone.
#   scripts/package.sh [--qt5] [OUT_DIR]          OUT_DIR (build-deb/): diagnosis_VERSION.dsc,
#                                                 .tar.xz, diagnosis*_VERSION_ARCH.deb
#   scripts/package.sh --test [--qt5] [OUT_DIR]   also lints them, installs them, tries them and
#                                                 removes them again (root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
test=false
profiles=()
while [ $# -gt 0 ]; do
    case $1 in
        --test) test=true; shift ;;
        --qt5) profiles+=(pkg.diagnosis.qt5); shift ;;
        *) break ;;
    esac
done
out=$(realpath -m "${1:-$root/build-deb}")
# The exporter's package is built once its sources are in the tree.
[ -f "$root/tools/exporter/CMakeLists.txt" ] || profiles+=(pkg.diagnosis.noexporter)
profile_list=$(IFS=,; echo "${profiles[*]:-}")

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
tools=(dpkg-dev debhelper fakeroot)
$test && tools+=(lintian desktop-file-utils appstream reuse python3-debian)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! (cd "$root" && dpkg-checkbuilddeps ${profile_list:+-P"$profile_list"} 2>/dev/null); then
    echo "Installing the build dependencies of debian/control"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get build-dep -y -qq --no-install-recommends \
        ${profile_list:+-P "$profile_list"} "$root"
fi

version=$(cd "$root" && dpkg-parsechangelog -S Version)
rm -rf "$out"
tree=$out/diagnosis-$version
"$root/scripts/copy-tree.sh" "$tree"

jobs=${BUILD_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
started=$(date +%s)
(cd "$out" && dpkg-source -b "diagnosis-$version" > source.log)
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b ${profile_list:+-P"$profile_list"} > "$out/build.log" 2>&1) ||
    { tail -n 60 "$out/build.log"; echo "package: dpkg-buildpackage failed (see $out/build.log)" >&2; exit 1; }
echo "package: built in $(($(date +%s) - started)) s with $jobs jobs (log: $out/build.log)"
ls "$out"/*.dsc "$out"/*.deb
if $test; then
    bash "$root/tests/package/test-package.sh" "$out"/*.dsc "$out"/*.deb
fi
