#!/usr/bin/env bash
# The portable build: every engine on its plain C++ loops (VELORA_PORTABLE, no x86 vector
# kernels), in ./build-portable, with the tests that hold the signal path to its bits: the
# equaliser, compressor, half-band filter, gate and processor chain against their
# references, and the fixed output fingerprints that every build must reproduce.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh

cmake -S . -B build-portable -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELORA_PORTABLE=ON -DVELORA_BUILD_BENCHMARKS=OFF
cmake --build build-portable --parallel "$(nproc)" --target VeloraTests

xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir build-portable --output-on-failure --timeout 600 --parallel "$(nproc)" \
        -R 'EqBitExact|EqProcessing|EqSegment|LinearCongruential|Compressor(Reference|Segment|Routing|Gain)|SideChainBiquad|HalfBand|NoiseGate|ProcessorChain|ProcessorSignal|DspFingerprint|BlockLevels|Metering'
