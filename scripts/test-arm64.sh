#!/usr/bin/env bash
# Cross-builds the signal path's tests for arm64 and runs them under qemu-user: the plain
# C++ loops an arm64 build (the Apple Audio Unit's, say) runs, held to the same bits as on
# x86 by the fixed output fingerprints, with the filter design, shape table, half-band,
# gate and side-chain tests beside them. Only the engines' plain classes and juce_core are
# built (the framework classes would need JUCE's GUI libraries for arm64), into
# ./build-arm64, with Debian's aarch64 cross compiler; GoogleTest from its source package.
# Not part of scripts/test.sh: it takes a few minutes of its own.
#   extra arguments go to the test binary (e.g. --gtest_filter='*Fingerprint*')
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh

scripts/install-deps.sh --arm64

cxx=aarch64-linux-gnu-g++
command -v ccache > /dev/null && cxx="ccache $cxx"
out=build-arm64
juce=/usr/share/juce/modules
gtest=/usr/src/googletest/googletest
mkdir -p "$out/obj"

# The same floating-point rules as the main build: aarch64 GCC would otherwise fuse
# multiplications and additions, which rounds differently from x86.
flags=(-std=c++17 -O3 -DNDEBUG -ffp-contract=off -fno-fast-math -fPIC -pthread
       -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=1
       -DJUCE_USE_CURL=0 -DJUCE_WEB_BROWSER=0 -DJUCE_MODULE_AVAILABLE_juce_core=1
       -DJUCE_MODULE_AVAILABLE_juce_audio_basics=1
       -DVELORA_VERSION_STRING=\"arm64-test\"
       -Isource -Itests -I"$juce" -I"$gtest" -I"$gtest/include")

sources=(
    "$juce/juce_core/juce_core.cpp"
    "$juce/juce_audio_basics/juce_audio_basics.cpp"
    "$gtest/src/gtest-all.cc"
    "$gtest/src/gtest_main.cc"
    source/common/InstructionSets.cpp
    source/compressor/CompressorProcessing.cpp
    source/compressor/CompressorWorkingValues.cpp
    source/compressor/PowerReplica.cpp
    source/compressor/PowerReplicaFused.cpp
    source/compressor/SideChainBiquad.cpp
    source/eq/EqFilterDesign.cpp
    source/eq/EqParameterTable.cpp
    source/eq/EqShapeTables.cpp
    source/eq/EqSignalPath.cpp
    source/eq/kernels/EqWideColouring.cpp
    source/eq/kernels/EqWideColouringLongProducts.cpp
    source/eq/kernels/EqWideGroupPipeline.cpp
    source/eq/kernels/EqWideGroupPipelineAvx512.cpp
    source/processor/BlockLevels.cpp
    source/processor/HalfBandFilter.cpp
    source/processor/NoiseGate.cpp
    tests/common/OutputFingerprintTest.cpp
    tests/compressor/PowerReplicaTest.cpp
    tests/compressor/SideChainBiquadTest.cpp
    tests/eq/EqFilterDesignTest.cpp
    tests/eq/EqShapeTablesTest.cpp
    tests/processor/BlockLevelsTest.cpp
    tests/processor/HalfBandFilterTest.cpp
    tests/processor/NoiseGateTest.cpp
)

objects=()
for s in "${sources[@]}"; do
    objects+=("$out/obj/$(echo "$s" | tr '/' '_').o")
done

compile()
{
    $cxx "${flags[@]}" -c "$1" -o "$out/obj/$(echo "$1" | tr '/' '_').o"
}

echo "Compiling ${#sources[@]} files for arm64"
pids=()
for s in "${sources[@]}"; do
    compile "$s" &
    pids+=($!)
    # No more compilers at a time than cores.
    if [ ${#pids[@]} -ge "$(nproc)" ]; then
        wait "${pids[0]}"
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p"
done
aarch64-linux-gnu-g++ -pthread -o "$out/VeloraDspTests" "${objects[@]}" -lz -ldl -lrt

aarch64-linux-gnu-readelf -h "$out/VeloraDspTests" | grep -q AArch64 || { echo "test-arm64.sh: not an arm64 binary" >&2; exit 1; }
timeout 900 qemu-aarch64 -L /usr/aarch64-linux-gnu "$out/VeloraDspTests" "$@"
