#pragma once

/** The registered benchmark names, shared with the summary that compares them. */
namespace BenchmarkNames
{
    inline constexpr const char* channelOversampled = "velora_channel_2x";
    inline constexpr const char* channelHostRate = "velora_channel_1x";
    inline constexpr const char* channelDefaults = "velora_channel_defaults";

    // The same at 32-sample blocks, as in live use.
    inline constexpr const char* channelOversampledLive = "velora_channel_2x_32";
    inline constexpr const char* channelHostRateLive = "velora_channel_1x_32";

    inline constexpr const char* stageGate = "velora_stage_gate_2x";
    inline constexpr const char* stageCompressor = "velora_stage_compressor_2x";
    inline constexpr const char* stageEqualiser = "velora_stage_equaliser_2x";
    inline constexpr const char* stageHalfBand = "velora_stage_halfband_2x";
    inline constexpr const char* stageGainsMeters = "velora_stage_gains_meters_1x";

    inline constexpr const char* renderBatch = "velora_render_8_files";

    // LSP's chain (the names from before the other suites), then x42's and Calf's.
    inline constexpr const char* peerChain = "peer_chain_1x";
    inline constexpr const char* peerChainLive = "peer_chain_1x_32";
    inline constexpr const char* peerX42Chain = "peer_x42_chain_1x";
    inline constexpr const char* peerX42ChainLive = "peer_x42_chain_1x_32";
    inline constexpr const char* peerCalfChain = "peer_calf_chain_1x";
    inline constexpr const char* peerCalfChainLive = "peer_calf_chain_1x_32";
    inline constexpr const char* peerGate = "peer_gate_1x";
    inline constexpr const char* peerCompressor = "peer_compressor_1x";
    inline constexpr const char* peerEqualiser = "peer_equaliser_1x";
}
