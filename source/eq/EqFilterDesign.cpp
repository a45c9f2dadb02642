/*
 * Turns a snapshot of the equaliser's parameter values into biquad coefficients for each EqDesign
 * section, along with the switch flags and the output gain factor. designEqualiser calls
 * designBands, which works out the frequency limits once and passes them to per-band helpers that
 * write into design.sections in place. The LF and HF bands read six entries from EqShapeTables,
 * looked up by frequency and absolute gain. They mirror the two gain entries for a cut and map
 * each entry onto a frequency, gain or Q range. With NyquistGuard::on, every design frequency is
 * held at or below its limit.
 */
#include "EqFilterDesign.h"
#include "EqShapeTables.h"

#include <cmath>

namespace
{
    using P = EqParameterTable::Index;

    constexpr double twoPi = 6.283185307179586;
    constexpr double singlePrecisionPi = (double) 3.1415927f; // the peak designs form ω with it

    // A switch counts as on only at exactly 1: 0.999 is off.
    bool isOn (const EqParameterSnapshot& v, P index) noexcept
    {
        return v[(size_t) index] == 1.0;
    }

    double value (const EqParameterSnapshot& v, P index) noexcept
    {
        return v[(size_t) index];
    }

    /** A value on its engine scale (gain in dB, Q), or a frequency in Hz. */
    double physical (const EqParameterSnapshot& v, P index) noexcept
    {
        // The same hertzAt mapping serves gains and Qs as well as frequencies; the entry's engine
        // scale decides the unit.
        return EqParameterTable::entries[(size_t) index].engine.hertzAt (value (v, index));
    }

    /** Keeps a design frequency at or below a limit; below the limit it is returned as it is. */
    template <typename Frequency>
    Frequency limited (Frequency frequency, double limit, NyquistGuard guard) noexcept
    {
        // The negated comparison also sends a NaN frequency to the limit, because NaN < limit is
        // false. With the guard off, every frequency passes through unchanged.
        if (guard == NyquistGuard::on && ! ((double) frequency < limit))
            return (Frequency) limit;

        return frequency;
    }

    //==============================================================================
    /** Cookbook high-pass in its bandwidth form, fixed bandwidth parameter of 1.739 octaves. */
    BiquadCoefficients designHighPass (double frequency, float sampleRate)
    {
        const double w = twoPi * frequency / sampleRate;
        const double sinW = std::sin (w);
        const double cosW = std::cos (w);
        // The constant is 1.739 times the bell's 0.34657359027997264, so this is the
        // bandwidth-form α with the bandwidth fixed.
        const double alpha = sinW * std::sinh (0.6026914734968725 * w / sinW);
        const double a0 = 1.0 + alpha;

        BiquadCoefficients c;
        // Every coefficient is divided by a0, so the filter's leading denominator term is an
        // implied 1.
        c.b0 = 0.5 * (1.0 + cosW) / a0;
        c.b1 = -(1.0 + cosW) / a0;
        c.b2 = c.b0;
        c.a1 = -2.0 * cosW / a0;
        c.a2 = (1.0 - alpha) / a0;
        return c;
    }

    /** Second-order low-pass with Q = 0.5 (α = sin ω). */
    BiquadCoefficients designLowPass (double frequency, float sampleRate)
    {
        const double w = twoPi * frequency / sampleRate;
        const double sinW = std::sin (w);
        const double cosW = std::cos (w);
        // With Q = 0.5, α = sin ω / (2·0.5) reduces to sin ω itself.
        const double a0 = 1.0 + sinW;

        BiquadCoefficients c;
        c.b0 = 0.5 * (1.0 - cosW) / a0;
        c.b1 = (1.0 - cosW) / a0;
        c.b2 = c.b0;
        c.a1 = -2.0 * cosW / a0;
        c.a2 = (1.0 - sinW) / a0;
        return c;
    }

    /** Cookbook low shelf (s = 2·√A·α, α = sin ω / 2Q). */
    BiquadCoefficients designLowShelf (float frequency, float gainDb, float q, float sampleRate)
    {
        // A is the square root of the linear gain: 12 dB gives 10^0.3 ≈ 1.995.
        const double A = std::pow (10.0, (double) gainDb / 40.0);
        const double w = twoPi * frequency / sampleRate;
        const double cosW = std::cos (w);
        // This equals 2·√A·α, with α = sin ω / 2Q written out.
        const double s = std::sqrt (A) * std::sin (w) / q;
        const double a0 = (A + 1.0) + (A - 1.0) * cosW + s;

        BiquadCoefficients c;
        c.b0 = A * ((A + 1.0) - (A - 1.0) * cosW + s) / a0;
        c.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW) / a0;
        c.b2 = A * ((A + 1.0) - (A - 1.0) * cosW - s) / a0;
        c.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW) / a0;
        c.a2 = ((A + 1.0) + (A - 1.0) * cosW - s) / a0;
        return c;
    }

    /** Cookbook high shelf. */
    BiquadCoefficients designHighShelf (float frequency, float gainDb, float q, float sampleRate)
    {
        const double A = std::pow (10.0, (double) gainDb / 40.0);
        const double w = twoPi * frequency / sampleRate;
        const double cosW = std::cos (w);
        const double s = std::sqrt (A) * std::sin (w) / q;
        const double a0 = (A + 1.0) - (A - 1.0) * cosW + s;

        BiquadCoefficients c;
        c.b0 = A * ((A + 1.0) + (A - 1.0) * cosW + s) / a0;
        c.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW) / a0;
        c.b2 = A * ((A + 1.0) + (A - 1.0) * cosW - s) / a0;
        c.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW) / a0;
        c.a2 = ((A + 1.0) - (A - 1.0) * cosW - s) / a0;
        return c;
    }

    /** Cookbook peaking filter in its bandwidth form (octaves). At 0 dB numerator and
        denominator are equal, so it is designed at every gain. */
    BiquadCoefficients designBandwidthBell (float frequency, float gainDb, float bandwidth, float sampleRate)
    {
        const double A = std::pow (10.0, (double) gainDb / 40.0);
        const double w = twoPi * frequency / sampleRate;
        const double sinW = std::sin (w);
        const double cosW = std::cos (w);
        // At 0 dB A is 1, so b0 equals 1 and b2 equals a2 after the division by a0, and the
        // section passes signal unchanged.
        const double alpha = sinW * std::sinh (0.34657359027997264 * bandwidth * w / sinW);
        const double a0 = 1.0 + alpha / A;

        BiquadCoefficients c;
        c.b0 = (1.0 + alpha * A) / a0;
        c.b1 = -2.0 * cosW / a0;
        c.b2 = (1.0 - alpha * A) / a0;
        c.a1 = c.b1;
        c.a2 = (1.0 - alpha / A) / a0;
        return c;
    }

    /** ω of a peak design: formed with single-precision π, handed over as a float. */
    float peakOmega (double doubledFrequency, float sampleRate) noexcept
    {
        // doubledFrequency·π / rate is 2πf / rate. For 1000 Hz at 48 kHz this gives ω ≈ 0.1309.
        return (float) (doubledFrequency * singlePrecisionPi / sampleRate);
    }

    //==============================================================================
    struct Limits
    {
        double lowPass, other;
        NyquistGuard guard;
    };

    void designLfBand (const EqParameterSnapshot& v, float sampleRate, const Limits& limits, EqDesign& design)
    {
        const auto frequency = (float) physical (v, P::lowFreq);
        const auto gain = (float) physical (v, P::lowGain);
        auto t = EqShapeTables::lookupLfShape (frequency, std::abs (gain));

        // A cut uses the shape of the equal boost with both gains mirrored.
        if (gain < 0.0f)
        {
            // Gain entries map through 24t − 12, so mirroring 0.75 (+6 dB) gives 0.25 (−6 dB).
            t[1] = 1.0f - t[1];
            t[4] = 1.0f - t[4];
        }

        // For entries in 0..1, the shelf spans 30..300 Hz, −12..+12 dB and Q 0.5..1.5.
        const float shelfFrequency = limited (30.0f + 270.0f * t[0], limits.other, limits.guard);
        const float shelfGain = 24.0f * t[1] - 12.0f;
        const float shelfQ = t[2] + 0.5f;
        design.sections[EqDesign::lfShelf] = designLowShelf (shelfFrequency, shelfGain, shelfQ, sampleRate);

        const float bellGain = 24.0f * t[4] - 12.0f;

        // A bell within 0.01 dB of flat becomes a pass-through section instead of a design.
        if (std::abs (bellGain) > 0.01)
        {
            const float bellFrequency = limited (50.0f + 350.0f * t[3], limits.other, limits.guard);
            // Q runs from 0.1 at t[5] = 0 up to 2.1 at t[5] = 1.
            const float q = (float) ((double) (2.0f * t[5]) + 0.1);
            // peakOmega multiplies by π, not 2π, so it is handed twice the frequency.
            design.sections[EqDesign::lfBell] = designPeakFilter (bellGain, peakOmega (2.0f * bellFrequency, sampleRate), q);
        }
        else
        {
            design.sections[EqDesign::lfBell] = BiquadCoefficients::identity();
        }
    }

    struct MidBand
    {
        P frequency, gain, q;
        int column;
        EqDesign::Section section;
    };

    void designMidBand (const EqParameterSnapshot& v, const MidBand& band, float sampleRate,
                        const Limits& limits, EqDesign& design)
    {
        const auto gain = (float) physical (v, band.gain);
        const auto knobQ = (float) physical (v, band.q);
        // The column picks the band's Q table: 0, 1 and 2 are the low-mid, mid and high-mid bands.
        const float x = EqShapeTables::lookupMidQ (band.column, knobQ, std::abs (gain));

        if (std::abs (gain) > 0.01)
        {
            const double centre = limited (physical (v, band.frequency), limits.other, limits.guard);
            // Table values of 0..1 give a Q of 0.1..3.1.
            const auto q = (float) ((double) (3.0f * x) + 0.1);
            design.sections[(size_t) band.section] = designPeakFilter (gain, peakOmega (2.0 * centre, sampleRate), q);
        }
        else
        {
            design.sections[(size_t) band.section] = BiquadCoefficients::identity();
        }
    }

    void designHfBand (const EqParameterSnapshot& v, float sampleRate, const Limits& limits, EqDesign& design)
    {
        // Frequencies below 2500 Hz are raised to 2500 before the shape lookup.
        const auto frequency = std::max (2500.0f, (float) physical (v, P::highFreq));
        const auto gain = (float) physical (v, P::highGain);
        auto h = EqShapeTables::lookupHfShape (frequency, std::abs (gain));

        if (gain < 0.0f)
        {
            h[1] = 1.0f - h[1];
            h[4] = 1.0f - h[4];
        }

        const float bellFrequency = limited (330.0f + 15670.0f * h[0], limits.other, limits.guard);
        const float bellGain = 24.0f * h[1] - 12.0f;
        const auto bandwidth = (float) ((double) (2.0f * h[2]) + 0.1);
        design.sections[EqDesign::hfBell] = designBandwidthBell (bellFrequency, bellGain, bandwidth, sampleRate);

        // The shelf can reach 23000 Hz, above Nyquist at 44.1 kHz. With the guard on, it is held
        // at 0.45·44100 = 19845 Hz.
        const float shelfFrequency = limited (1000.0f + 22000.0f * h[3], limits.other, limits.guard);
        const float shelfGain = 24.0f * h[4] - 12.0f;
        const float shelfQ = h[5] + 0.5f;
        design.sections[EqDesign::hfShelf] = designHighShelf (shelfFrequency, shelfGain, shelfQ, sampleRate);
    }

    void designBands (const EqParameterSnapshot& v, float sampleRate, NyquistGuard guard, EqDesign& design)
    {
        // The limits depend only on the sample rate, so they are worked out once and shared by all
        // bands.
        const Limits limits { maxLowPassFrequency (sampleRate), maxDesignFrequency (sampleRate), guard };

        // The high-pass is held at the tighter limit that the bells use, not at the low-pass
        // limit.
        const double highPassFrequency = limited (physical (v, P::highpassFreq), limits.other, guard);
        design.sections[EqDesign::highPass] = designHighPass (highPassFrequency, sampleRate);

        designLfBand (v, sampleRate, limits, design);

        designMidBand (v, { P::lowMidFreq, P::lowMidGain, P::lowMidQ, 0, EqDesign::lmfPeak }, sampleRate, limits, design);
        designMidBand (v, { P::midFreq, P::midGain, P::midQ, 1, EqDesign::mfPeak }, sampleRate, limits, design);
        designMidBand (v, { P::highMidFreq, P::highMidGain, P::highMidQ, 2, EqDesign::hmfPeak }, sampleRate, limits, design);

        designHfBand (v, sampleRate, limits, design);

        // Only the low-pass gets the looser 0.499·rate limit, e.g. 23952 Hz at 48 kHz.
        const double lowPassFrequency = limited (physical (v, P::lowpassFreq), limits.lowPass, guard);
        design.sections[EqDesign::lowPass] = designLowPass (lowPassFrequency, sampleRate);
    }
}

//==============================================================================
double maxLowPassFrequency (float sampleRate) noexcept
{
    // The Q = 0.5 low-pass stays stable right up to Nyquist; 22 kHz at 44.1 kHz is below this.
    return 0.499 * (double) sampleRate;
}

double maxDesignFrequency (float sampleRate) noexcept
{
    // The bells lose their damping near Nyquist (the bandwidth form's sinh grows without
    // bound); 16 kHz at 44.1 kHz, the highest of these, is 0.363 of the rate.
    return 0.45 * (double) sampleRate;
}

// Designs the boost for |gainDb| with a matched gain at Nyquist, then turns it into the cut if
// gainDb is negative. Both callers only get here when |gain| exceeds 0.01 dB, so G2 − 1 and G2 −
// GB2 are nonzero.
BiquadCoefficients designPeakFilter (float gainDb, float omega, float q)
{
    const double d = std::abs ((double) gainDb);
    // G is the linear peak gain and GB its square root, the gain at the band edges. At 12 dB, G ≈
    // 3.98 and GB ≈ 2.0.
    const double G = std::pow (10.0, 0.05 * d);
    const double GB = std::pow (10.0, 0.025 * d);
    const double G2 = G * G;
    const double GB2 = GB * GB;

    // The tangent is taken in single precision from the float ω.
    const float tw = std::tan (omega / 2.0f);

    // Band edges, in octaves, of the bandwidth that q implies.
    const double h = 1.0 / (double) (q + q);
    // bw = 2·asinh(1/2q) / ln 2. For q = 0.7071: h = 0.7071, ln(1.2247 + 0.7071) ≈ 0.6585, so bw ≈
    // 1.90 octaves.
    const double bw = 2.0 * std::log (std::sqrt (h * h + 1.0) + h) / 0.6931471805599453;
    // m and t are the band edges as multiples of ω. For 1.90 octaves they come to about 0.518 and
    // 1.93.
    const double m = std::exp2 (-bw / 2.0);
    const double t = std::exp2 (bw / 2.0);

    const double W = std::tan (m * omega / 2.0);
    const double delta = std::sqrt (std::abs (GB2 - 1.0) / std::abs (G2 - GB2)) * ((t - m) * omega * 44100.0);

    // Nyquist gain of the matching analog peak; 44100 cancels out, so it holds at every rate.
    const double V = 19194505335.282593 - (double) (omega * omega) * 44100.0 * 44100.0;
    const double K2 = 19194505335.282593; // (π·44100)²
    // G1 is the analog peak's gain at Nyquist, carried over so the digital section has the same
    // gain there.
    const double G1 = std::sqrt (((G * delta) * (G * delta) * K2 + V * V) / (delta * delta * K2 + V * V));

    const double G11 = std::abs (G2 - G1 * G1);
    const double G00 = std::abs (G2 - 1.0);
    const double W2 = std::sqrt (G11 / G00) * ((double) tw * (double) tw);
    // Dd, A and B are solved so the section hits 1 at DC, G at ω, GB at the band edges and G1 at
    // Nyquist.
    const double Dd = (std::abs (G2 - G1) - std::sqrt (G00 * G11)) * 2.0 * W2;

    const double WW = W * W;
    const double A = std::sqrt ((WW * Dd + (WW - W2) * (WW - W2) * GB2 - (G1 * WW - W2) * (G1 * WW - W2)) / (G2 * WW - GB2 * WW));
    const double B = std::sqrt (G2 * A * A - Dd);

    const double E = 1.0 / (A + W2 + 1.0);

    BiquadCoefficients c;
    c.b0 = (G1 + W2 + B) * E;
    c.b1 = -2.0 * (G1 - W2) * E;
    c.b2 = (G1 - B + W2) * E;
    c.a1 = -2.0 * (1.0 - W2) * E;
    c.a2 = (W2 + 1.0 - A) * E;

    // The cut is the reciprocal of the equal boost.
    if (gainDb < 0.0f)
        c = { 1.0 / c.b0, c.a1 / c.b0, c.a2 / c.b0, c.b1 / c.b0, c.b2 / c.b0 };

    return c;
}

EqDesign designEqualiser (const EqParameterSnapshot& values, float sampleRate, NyquistGuard guard)
{
    EqDesign design;

    designBands (values, sampleRate, guard, design);

    design.allpassCoefficient = -0.7995827f;
    // The tools take this factor in dB (the table's label scale, -12..+12): 20 times the exponent.
    design.outgainFactor = (float) std::pow (10.0, 1.2 * values[P::outgain] - 0.6);

    // Each flag follows isOn, so only a value of exactly 1 enables it.
    design.bypassed = isOn (values, P::bypass);
    design.lmfEnabled = isOn (values, P::lmfIn);
    design.mfEnabled = isOn (values, P::mfIn);
    design.hmfEnabled = isOn (values, P::hmfIn);
    design.filtersEnabled = isOn (values, P::lphpIn);
    design.lfEnabled = isOn (values, P::lfIn);
    design.hfEnabled = isOn (values, P::hfIn);
    design.lowCutEnabled = isOn (values, P::lowcutIn);
    design.highCutEnabled = isOn (values, P::highcutIn);

    return design;
}
