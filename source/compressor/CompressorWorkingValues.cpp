/*
 * Turns normalised settings into one block's working values. Threshold and make-up gain become
 * powers of ten, the ratio slope is bent past its normal range, and attack and release are scaled
 * by 44100 over the sample rate. The mix is split into dry and wet gains, and the side-chain
 * filter design is chosen.
 */
#include "CompressorWorkingValues.h"
#include "CompressorParameterTable.h"

#include <cmath>

namespace compressor
{

    CompressorWorkingValues computeWorkingValues (const CompressorSettings& s)
    {
        CompressorWorkingValues w;

        // A threshold of 0 gives 10^-2 = 0.01, and a threshold of 1 gives 1.
        w.thresholdGain = std::pow (10.0f, 2.0f * s.threshold - 2.0f);

        // Outside the normal range the slope is bent rather than clamped.
        float slope = (float) ((double) s.ratio * ratioScale);

        // Above 1 the slope grows quadratically. For example, 1.5 becomes 16 * 0.25 + 1 = 5.
        if (slope > 1.0f)
            slope = 16.0f * (slope - 1.0f) * (slope - 1.0f) + 1.0f;

        if (slope < 0.0f)
            slope = 0.6f * slope;

        const float makeUp = std::pow (10.0f, 2.0f * s.level);

        w.attackCoeff = std::pow (10.0f, s.attack * attackExponentSlope + attackExponentOffset) * 44100.0f / s.sampleRate;
        w.releaseCoeff = std::pow (10.0f, s.release * releaseExponentSlope + releaseExponentOffset) * 44100.0f / s.sampleRate;

        if (w.thresholdGain < 0.1f && slope < 0.0f)
            slope = w.thresholdGain * 15.0f * slope;

        w.slope = slope;
        w.dryGain = 1.0f - s.mix;
        w.wetGain = makeUp * s.mix;

        selectSideChainDesign (w.sideChain, s.filterType, s.freq, s.width, s.sampleRate);

        return w;
    }

} // namespace compressor
