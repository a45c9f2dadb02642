#pragma once

/** The channel's per-sample work around the stages in one pass per channel each: the gain,
    the peak the meters and overload flags read, and (on the way in) the denormal offset.

    Each gives the bits of the separate steps it replaces: the buffer's applyGain (a gain of
    exactly 1 leaves the samples alone, exactly 0 clears them), then its getMagnitude, then
    the offset of 1e-10 added in double to every odd sample.
*/
namespace BlockLevels
{
    struct Peak
    {
        float magnitude = 0.0f; // the largest |x| after the gain
        bool finite = true;     // false: some sample was not finite, magnitude means nothing
    };

    /** Applies the gain and measures; with offsetOddSamples, then adds the offset. */
    Peak scaleAndMeasure (float* samples, int numSamples, float gain, bool offsetOddSamples) noexcept;

    /** The same steps on the whole sixteens at the start, eight samples at a time; scale
        false leaves the samples unscaled. Raises magnitude to their peak, clears finite if
        one is not finite, and returns how many samples it did. Only to be called where
        InstructionSets::hasAvx2(), in a build with VELORA_X86_TARGETS. */
    int scaleAndMeasureAvx2 (float* samples, int numSamples, float gain, bool scale, bool offsetOddSamples,
                             float& magnitude, bool& finite) noexcept;
}
