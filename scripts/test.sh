#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (under a virtual X
# display, since some tests open the editor), then checks the Debian package (built,
# linted, installed, host-tested from /usr/lib and removed), then the hardening runs: the
# suite again under AddressSanitizer and UBSan, each fuzz target for a short while, and the
# threading tests under ThreadSanitizer, the portable build (the plain C++ loops, no
# vector kernels) with the tests that hold the signal path to its bits, and the same
# tests cross-built for arm64 and run under emulation.
# First of all, the sources are checked against .clang-format (checked, never applied).
#   --quick   the format check and the plain test suite only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

if [ $quick -eq 1 ]; then
    scripts/install-deps.sh --hosts
else
    scripts/install-deps.sh --hosts --ardour --hardening
fi

scripts/check-format.sh
scripts/build.sh

# -noreset: every test is a process of its own, and a server that resets whenever its last
# client leaves can drop the next one while it connects.
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir build --output-on-failure --timeout 600

[ $quick -eq 1 ] && exit 0

scripts/test-package.sh
scripts/test-asan.sh
scripts/fuzz.sh 20
scripts/test-tsan.sh
scripts/test-portable.sh
scripts/test-arm64.sh
