#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tools, tests, benchmarks) into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
