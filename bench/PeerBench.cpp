// The peer chains users would otherwise build from Debian's free LV2 suites (LSP's gate,
// compressor and 16-band parametric equaliser; x42's compressor and equaliser; Calf's gate,
// compressor and 8-band equaliser), hosted in this process at 48 kHz, 512-sample blocks, no
// oversampling; and each of LSP's plug-ins alone. The chains again at 32-sample blocks:
// prepared for 512, they are handed the shorter blocks a live host sends. A suite that is
// not installed is skipped.

#include "BenchmarkNames.h"
#include "FrameCounters.h"
#include "PeerChain.h"
#include "ProgrammeMaterial.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace
{
    /** The whole chain, or one stage of it when stage is set. */
    void runPeer (benchmark::State& state, PeerChain::Suite suite, std::optional<PeerChain::Stage> stage, int blockSize)
    {
        juce::String error;
        auto* chain = PeerChain::getShared (suite, error);

        if (chain == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

        ProgrammeMaterial programme (PeerChain::sampleRate, 2.0);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            programme.copyNextBlock (block);

            if (stage.has_value())
                chain->process (*stage, block, midi);
            else
                chain->process (block, midi);

            midi.clear();
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        FrameCounters::report (state, blockSize, PeerChain::sampleRate);
    }
}

BENCHMARK_CAPTURE (runPeer, chain, PeerChain::lsp, std::nullopt, PeerChain::blockSize)->Name (BenchmarkNames::peerChain)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, chainLive, PeerChain::lsp, std::nullopt, 32)->Name (BenchmarkNames::peerChainLive)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, x42Chain, PeerChain::x42, std::nullopt, PeerChain::blockSize)->Name (BenchmarkNames::peerX42Chain)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, x42ChainLive, PeerChain::x42, std::nullopt, 32)->Name (BenchmarkNames::peerX42ChainLive)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, calfChain, PeerChain::calf, std::nullopt, PeerChain::blockSize)->Name (BenchmarkNames::peerCalfChain)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, calfChainLive, PeerChain::calf, std::nullopt, 32)->Name (BenchmarkNames::peerCalfChainLive)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, gate, PeerChain::lsp, PeerChain::gate, PeerChain::blockSize)->Name (BenchmarkNames::peerGate)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, compressor, PeerChain::lsp, PeerChain::compressor, PeerChain::blockSize)->Name (BenchmarkNames::peerCompressor)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runPeer, equaliser, PeerChain::lsp, PeerChain::equaliser, PeerChain::blockSize)->Name (BenchmarkNames::peerEqualiser)->MeasureProcessCPUTime();
