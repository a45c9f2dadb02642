/*
 * Checks that running a compressor over a block in 700-sample segments, framed by beginBlock and
 * endBlock, gives bit for bit the same audio, envelope, current gain and parameter 10 as one
 * processBlock call over the whole 1500-sample block. Two compressors set up the same way are fed
 * the same four blocks, the last one silent. The suite runs once with parameter 15 at 0 and once
 * at 1.
 */
#include "compressor/CompressorFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    std::unique_ptr<compressor::CompressorFilter> makeCompressor (bool softKnee)
    {
        auto c = std::make_unique<compressor::CompressorFilter>();
        c->prepareToPlay (96000.0, 512);
        c->setParameter (0, 0.2f); // threshold -32 dB
        c->setParameter (1, 0.8f);
        c->setParameter (6, 0.5f); // high-pass side chain
        // Parameter 15 comes from the test parameter, so both compressors in one test share the
        // same setting.
        c->setParameter (15, softKnee ? 1.0f : 0.0f);
        return c;
    }
}

class CompressorSegments : public ::testing::TestWithParam<bool>
{};

TEST_P (CompressorSegments, PiecesOfABlockGiveTheResultOfTheWholeBlock)
{
    auto whole = makeCompressor (GetParam());
    auto pieces = makeCompressor (GetParam());
    juce::MidiBuffer midi;
    const int length = 1500;

    // The last block fades to silence, so the block-end step has something to flush.
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> a (2, length), b;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                a.setSample (ch, i, block == 3 ? 0.0f : 0.5f * (float) std::sin (0.03 * (block * length + i) + ch));
        // b is an independent copy, so the two paths start from identical samples and neither
        // writes into the other's input.
        b.makeCopyOf (a);

        whole->processBlock (a, midi);

        pieces->beginBlock();
        // Segments start at 0, 700 and 1400, so the 1500 samples split into 700, 700 and 100; jmin
        // keeps the last view inside the buffer.
        for (int start = 0; start < length; start += 700)
        {
            juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, start, juce::jmin (700, length - start));
            pieces->processSegment (view);
        }
        pieces->endBlock();

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) length), 0) << block;

        // Exact equality is required, so the state after the segmented path must match the
        // whole-block path, not merely come close to it.
        EXPECT_EQ (whole->getEnvelope(), pieces->getEnvelope());
        EXPECT_EQ (whole->getCurrentGain(), pieces->getCurrentGain());
        EXPECT_EQ (whole->getParameter (10), pieces->getParameter (10));
    }
}

INSTANTIATE_TEST_SUITE_P (Knees, CompressorSegments, ::testing::Bool());

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
