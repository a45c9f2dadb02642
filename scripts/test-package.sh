#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), then checks its tree, installs it on this
# machine, runs the host tests on the plug-ins in /usr/lib and removes it again
# (tests/package/check-package.sh). Needs root or password-less sudo for the install.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/package.sh

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" \
    $sudo tests/package/check-package.sh build/package/velora_*_amd64.deb build/tests/host/VeloraHostTests
