#!/usr/bin/env bash
# Builds the Debian package from the Release build in ./build and checks it with lintian:
# build/package/velora_<version>_amd64.deb. Fails if lintian reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --packaging
scripts/build.sh

rm -rf build/package
(cd build && cpack -G DEB -B "$PWD/package")
deb="$(ls build/package/velora_*_amd64.deb)"

echo "lintian $(lintian --version | awk '{ print $2 }') on $deb:"
status=0
lintian --fail-on error --display-info "$deb" > build/package/lintian.txt 2>&1 || status=$?
# As root lintian warns about itself; that is not about the package.
grep -v 'running with root privileges' build/package/lintian.txt || echo "(nothing to report)"
[ $status -eq 0 ] || { echo "lintian reports errors"; exit 1; }

echo "$deb: $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
