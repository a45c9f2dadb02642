#!/usr/bin/env bash
# The speed bar: builds VeloraBench in ./build (Release) and runs the whole channel (at 512- and
# 32-sample blocks), its stages and the peer LV2 chains (Debian's lsp-plugins-lv2, x42-plugins and
# calf-plugins) with repetitions, then prints the medians and the four ratios against the fastest
# peer chain. Not part of the tests or CI; only this script installs the peers.
#
# Extra arguments go to VeloraBench, e.g. scripts/bench.sh --benchmark_filter=velora
set -euo pipefail
cd "$(dirname "$0")/.."

# The build's own dependencies (Google Benchmark among them), then the peer plug-ins.
scripts/install-deps.sh

missing=()
for package in lsp-plugins-lv2 x42-plugins calf-plugins; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target VeloraBench --parallel "$(nproc)"

exec build/bench/VeloraBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
