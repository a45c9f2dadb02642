// Fixed fingerprints of the signal path's pieces: the equaliser's sample path with its
// designs, the compressor's sample loop, the half-band filters and the gate, on fixed noise.
// The other bit-exact tests compare each vector path with a plain loop on the same machine;
// these hold every build to the same bits, whichever loops it runs: the vector kernels, the
// portable build's plain loops, or another processor (scripts/test-arm64.sh runs them under
// emulation). They use nothing above the engines' plain classes and juce_core.

#include "compressor/CompressorProcessing.h"
#include "eq/EqFilterDesign.h"
#include "eq/EqSignalPath.h"
#include "processor/HalfBandFilter.h"
#include "processor/NoiseGate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

namespace
{
    /** FNV-1a over the bits of everything fed to it. */
    class Fingerprint
    {
    public:
        void add (const void* data, size_t size)
        {
            const auto* bytes = static_cast<const unsigned char*> (data);

            // Each byte is folded into the 64-bit hash in turn, so the order of additions matters
            // as much as the bytes.
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
        }

        // Hashes the raw float bits, so results that compare equal but differ in bits, such as
        // 0.0f and -0.0f, give different fingerprints.
        void add (const std::vector<float>& samples) { add (samples.data(), samples.size() * sizeof (float)); }
        template <typename T>
        void addValue (T value)
        {
            add (&value, sizeof (T));
        }

        std::string text() const
        {
            std::ostringstream s;
            // Zero-padded to 16 hex digits, so a hash of 0x1 prints as 0x0000000000000001, in the
            // same form as the expected strings.
            s << "0x" << std::hex << std::setw (16) << std::setfill ('0') << hash;
            return s.str();
        }

    private:
        std::uint64_t hash = 0xcbf29ce484222325ULL;
    };

    /** Noise from a generator of our own, so the input is the same bits everywhere. */
    class Noise
    {
    public:
        // The seed is scrambled by a multiply and an added 1 in 32-bit unsigned arithmetic, so
        // seed 0 starts at state 1.
        explicit Noise (std::uint32_t seed) : state (seed * 2654435761u + 1u) {}

        float next (float level)
        {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, convert to float exactly; times 2/16777216 minus 1
            // gives -1 up to just below 1, which is then scaled by level. For example, state>>8 of
            // 8388608 gives 0.
            return level * ((float) (state >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }

        std::vector<float> block (int numSamples, float level)
        {
            std::vector<float> samples ((size_t) numSamples);

            for (auto& s : samples)
                s = next (level);

            return samples;
        }

    private:
        std::uint32_t state;
    };

    struct FingerprintCase
    {
        const char* name;
        int channels;
        float sampleRate;
        int setting; // which switches (equaliser) or settings (compressor), per piece
        std::vector<int> blockSizes;
        const char* expected;
    };

    // GoogleTest prints parameters through PrintTo, so failures name the case instead of dumping
    // the struct's bytes.
    void PrintTo (const FingerprintCase& c, std::ostream* os) { *os << c.name; }

    std::string caseName (const ::testing::TestParamInfo<FingerprintCase>& p) { return p.param.name; }
}

//==============================================================================
class DspFingerprintEq : public ::testing::TestWithParam<FingerprintCase>
{};

// setting: one bit per switch parameter, from bypass on, as the bit-exact tests count them.
TEST_P (DspFingerprintEq, SamplePathGivesTheSameBits)
{
    using P = EqParameterTable::Index;
    const auto& tc = GetParam();
    Noise noise (7u + (std::uint32_t) tc.setting);
    EqSignalPath path;
    // Passed by reference to process and hashed after each block, so the random state is covered
    // as well as the audio.
    juce::int64 randomState = 12345 + tc.setting;
    Fingerprint fingerprint;

    for (int blockSize : tc.blockSizes)
    {
        // New band values every block, so the state carries into new coefficients.
        EqParameterSnapshot values {};

        // noise.next(0.5f) lies in [-0.5, 0.5), so every index below outgain gets a value in [0,
        // 1).
        for (int i = 0; i < P::outgain; ++i)
            values[(size_t) i] = noise.next (0.5f) + 0.5f;

        values[P::outgain] = 0.3 + 0.4 * (noise.next (0.5f) + 0.5f);
        values[P::highpassFreq] = noise.next (0.5f) + 0.5f;
        values[P::lowpassFreq] = noise.next (0.5f) + 0.5f;

        // Bit n of setting switches index bypass + n: 0x1fe turns on bits 1 to 8 and leaves bypass
        // off, while 0x1ff also sets bypass.
        for (int bit = 0; bit < 9; ++bit)
            values[(size_t) (P::bypass + bit)] = (tc.setting & (1 << bit)) != 0 ? 1.0 : 0.0;

        const auto design = designEqualiser (values, tc.sampleRate);
        // The right block is drawn even for mono cases, so the noise stream advances the same way
        // for either channel count.
        auto left = noise.block (blockSize, 0.7f);
        auto right = noise.block (blockSize, 0.7f);
        // A null right pointer selects the one-channel path.
        path.process (left.data(), tc.channels > 1 ? right.data() : nullptr, blockSize, design, randomState);

        fingerprint.add (left);

        if (tc.channels > 1)
            fingerprint.add (right);

        fingerprint.addValue (randomState);
    }

    // The filter state left after the last block is hashed too, so a difference that has not
    // reached the output yet still fails the test.
    for (int s = 0; s < EqDesign::numSections; ++s)
        for (double v : path.getSectionState (0, s))
            fingerprint.addValue (v);

    EXPECT_EQ (fingerprint.text(), tc.expected);
}

// Any change to the processing, the noise, the parameter fill or the block lists changes these
// hashes, which then have to be recorded anew.
INSTANTIATE_TEST_SUITE_P (Cases, DspFingerprintEq, ::testing::Values (FingerprintCase { "allBandsStereo", 2, 48000.0f, 0x1fe, { 512, 7, 1, 777 }, "0xcc3349b739f2c41f" }, FingerprintCase { "allBandsMono", 1, 44100.0f, 0x1fe, { 512, 3, 300 }, "0x857691b139a83fb1" }, FingerprintCase { "bypassed", 2, 48000.0f, 0x1ff, { 256, 5 }, "0x4bca07f1ba4fb579" }, FingerprintCase { "nothingOn", 2, 96000.0f, 0x000, { 256, 5 }, "0x5d09a3a451a3b6b4" }, FingerprintCase { "filtersOnly", 2, 8000.0f, 0x0b0, { 600, 2 }, "0x7a6162f05e13e39a" }, FingerprintCase { "midsMono", 1, 192000.0f, 0x00e, { 1000, 9 }, "0x20e1596d44638d2b" }, FingerprintCase { "shelvesStereo", 2, 22050.0f, 0x140, { 259, 3, 515 }, "0x4f365d1c1abf5eb5" }),
                          caseName);

//==============================================================================
class DspFingerprintCompressor : public ::testing::TestWithParam<FingerprintCase>
{};

// setting: index into the settings below.
TEST_P (DspFingerprintCompressor, SampleLoopGivesTheSameBits)
{
    using namespace compressor;
    const auto& tc = GetParam();

    CompressorSettings settings;
    settings.sampleRate = tc.sampleRate;

    // Any setting above 2 takes the default branch.
    switch (tc.setting)
    {
        case 0: break; // the defaults
        case 1:
            settings.threshold = 0.2f;
            settings.ratio = 0.9f;
            settings.attack = 0.0f;
            settings.release = 0.1f;
            break;
        case 2:
            settings.threshold = 0.4f;
            settings.ratio = 0.7f;
            settings.mix = 0.5f;
            settings.filterType = 0.5f;
            settings.freq = 0.3f;
            break;
        default:
            settings.threshold = 0.1f;
            settings.ratio = 1.0f;
            settings.level = 0.8f;
            settings.filterType = 1.0f;
            settings.width = 0.9f;
            break;
    }

    // Computed once, so every block runs with the same working values and only the processor's
    // state and the gain carry over.
    const auto values = computeWorkingValues (settings);
    CompressorProcessing processing;
    processing.setSideChainCoefficients (values.sideChain);

    Noise noise (100u + (std::uint32_t) tc.setting);
    Fingerprint fingerprint;
    float gain = 1.0f;

    for (int blockSize : tc.blockSizes)
    {
        std::vector<std::vector<float>> channels;

        for (int ch = 0; ch < tc.channels; ++ch)
            channels.push_back (noise.block (blockSize, 0.9f));

        float* pointers[4] {};

        for (int ch = 0; ch < tc.channels; ++ch)
            pointers[ch] = channels[(size_t) ch].data();

        // The returned gain becomes the starting gain of the next block.
        gain = processing.process (pointers, tc.channels, blockSize, values, gain);

        for (const auto& c : channels)
            fingerprint.add (c);

        fingerprint.addValue (gain);
        // The envelope and level follower are hashed so internal drift fails the test even before
        // it shows in the output.
        fingerprint.addValue (processing.getEnvelope());
        fingerprint.addValue (processing.getLevelFollower());
    }

    EXPECT_EQ (fingerprint.text(), tc.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, DspFingerprintCompressor, ::testing::Values (FingerprintCase { "defaultsStereo", 2, 44100.0f, 0, { 512, 1, 700 }, "0xd5a2f97810a67809" }, FingerprintCase { "fastMono", 1, 48000.0f, 1, { 300, 257, 3 }, "0x474865d3fdd70191" }, FingerprintCase { "filteredHalfMix", 2, 96000.0f, 2, { 1024, 5 }, "0x5e7256f69e5a98e9" }, FingerprintCase { "hardThreeInputs", 3, 8000.0f, 3, { 256, 513 }, "0xae48262fcf56e7a1" }),
                          caseName);

//==============================================================================
// Up to twice the rate and back, one channel and a stereo pair.
TEST (DspFingerprintHalfBand, UpAndDownGiveTheSameBits)
{
    Noise noise (3u);
    HalfBandFilter upL, upR, downL, downR, upMono, downMono;
    Fingerprint fingerprint;

    for (int blockSize : { 512, 1, 37, 1000 })
    {
        // Every block size differs from the last, including a single sample, so each filter is
        // told the size before it is used.
        for (auto* f : { &upL, &upR, &downL, &downR, &upMono, &downMono })
            f->setNumSamples (blockSize);

        auto left = noise.block (blockSize, 1.0f), right = noise.block (blockSize, 1.0f);
        std::vector<float> wideL ((size_t) blockSize * 2), wideR ((size_t) blockSize * 2), mono ((size_t) blockSize * 2);

        HalfBandFilter::upsampleStereo (upL, upR, left.data(), right.data(), wideL.data(), wideR.data());
        upMono.upsample (left.data(), mono.data());
        fingerprint.add (wideL);
        fingerprint.add (wideR);
        fingerprint.add (mono);

        // The down paths write back into left and right, so the input blocks are overwritten
        // before being hashed.
        HalfBandFilter::downsampleStereo (downL, downR, wideL.data(), wideR.data(), left.data(), right.data());
        downMono.downsample (mono.data(), mono.data());
        fingerprint.add (left);
        fingerprint.add (right);
        fingerprint.add (mono);
    }

    EXPECT_EQ (fingerprint.text(), "0xa84639febd801091");
}

// The gate opening and closing on a signal that rises and falls through its threshold.
TEST (DspFingerprintGate, GainGivesTheSameBits)
{
    Noise noise (5u);
    Fingerprint fingerprint;
    // Starts at 0 and carries from block to block, so each block begins with the gain the last one
    // left.
    float gain = 0.0f;
    const auto settings = NoiseGate::convertSettings (0.6f, 0.3f, 0.4f, 0.7f);
    const float dt = NoiseGate::timeStep (44100.0, false);

    for (int block = 0; block < 12; ++block)
    {
        // Levels cycle quiet, loud, middle: blocks 0, 3, 6 and 9 run at 0.001, blocks 1, 4, 7 and
        // 10 at 0.8, and the rest at 0.05.
        const float level = block % 3 == 0 ? 0.001f : (block % 3 == 1 ? 0.8f : 0.05f);
        auto left = noise.block (333, level), right = noise.block (333, level);
        // Blocks 0 to 5 pass both channels and blocks 6 to 11 pass only left; the right block is
        // hashed in either case, unprocessed in the later ones.
        NoiseGate::process (left.data(), block < 6 ? right.data() : nullptr, 333, settings, dt, gain);
        fingerprint.add (left);
        fingerprint.add (right);
        fingerprint.addValue (gain);
    }

    EXPECT_EQ (fingerprint.text(), "0x7bcf3680e8ad3ef0");
}
