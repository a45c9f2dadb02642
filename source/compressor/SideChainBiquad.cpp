/*
 * Designs and runs the compressor's side-chain filter section. selectSideChainDesign turns
 * normalised settings into a type, a frequency and a Q. designBiquad writes cookbook coefficients
 * already divided by a0, and designIdentity writes a flat section for the off state and for type
 * numbers without a design. The design functions write only b0..a2, so a running section can be
 * redesigned without losing its memory; reset and clearState zero that memory, and
 * copyCoefficientsFrom moves a design between sections without it.
 */
#include "SideChainBiquad.h"

#include <cmath>

namespace compressor
{

    void SideChainBiquad::reset() noexcept
    {
        // With b0 at 1 and the other coefficients at 0, process returns its input unchanged.
        b0 = 1.0;
        b1 = b2 = a1 = a2 = 0.0;
        clearState();
    }

    void SideChainBiquad::copyCoefficientsFrom (const SideChainBiquad& other) noexcept
    {
        // Only the five coefficients move; this section's x and y history stays, so it carries on
        // from its own past samples.
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }

    void SideChainBiquad::clearState() noexcept
    {
        y1 = y2 = x1 = x2 = 0.0;
    }

    void designIdentity (SideChainBiquad& section, double sampleRate)
    {
        // A 100 Hz section whose numerator equals its denominator.
        const double w = 628.3185307179587 / sampleRate;
        // u plays the part of a0: b0 = u / u is 1, and b1, b2 equal a1, a2, so numerator and
        // denominator coincide and, from cleared memory, the output equals the input at any sample
        // rate.
        const double u = 1.0 + std::sin (w);

        section.b0 = u / u;
        section.b1 = section.a1 = -2.0 * std::cos (w) / u;
        section.b2 = section.a2 = (1.0 - std::sin (w)) / u;
    }

    void designBiquad (SideChainBiquad& section, int type, double frequency, double sampleRate, double q)
    {
        // w is 2π f / fs; for 1 kHz at 48 kHz, w is about 0.1309.
        const double w = frequency * 6.283185307179586 / sampleRate;
        const double s = std::sin (w);
        const double c = std::cos (w);
        const double alpha = s / (q + q);

        double b0, b1, b2, a0, a1, a2;

        // Types 0 to 5 share the cookbook denominator.
        a0 = 1.0 + alpha;
        a1 = -2.0 * c;
        a2 = 1.0 - alpha;

        switch (type)
        {
            case lowPass:
                b0 = (1.0 - c) * 0.5;
                b1 = 1.0 - c;
                b2 = (1.0 - c) * 0.5;
                break;
            case highPass:
                b0 = (1.0 + c) * 0.5;
                b1 = -(1.0 + c);
                b2 = (1.0 + c) * 0.5;
                break;
            case bandPass:
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                break;
            case bandPassSkirt:
                // sin w / 2 equals q times alpha, so this band-pass's peak gain follows q instead
                // of staying at 1.
                b0 = s * 0.5;
                b1 = 0.0;
                b2 = -s * 0.5;
                break;
            case notch:
                b0 = 1.0;
                b1 = -2.0 * c;
                b2 = 1.0;
                break;
            case allPass:
                b0 = 1.0 - alpha;
                b1 = -2.0 * c;
                b2 = 1.0 + alpha;
                break;
            case peak:
                b0 = 1.0 + alpha;
                b1 = -2.0 * c;
                b2 = 1.0 - alpha;
                break;

            case lowShelf:
            case highShelf:
                // The cookbook shelves at 0 dB (A = 1): numerator and denominator coincide.
                b0 = a0 = 2.0 + s * (1.0 / q);
                b1 = a1 = -4.0 * c;
                b2 = a2 = 2.0 - s * (1.0 / q);
                break;

            // Any number outside 0..8, including the 9 the selector uses for out-of-range states,
            // gets the flat design and skips the normalisation below.
            default:
                designIdentity (section, sampleRate);
                return;
        }

        // Dividing by a0 lets process leave a0 out; for the shelves a0 equals b0, giving b0 = 1,
        // b1 = a1, b2 = a2, a flat response.
        section.b0 = b0 / a0;
        section.b1 = b1 / a0;
        section.b2 = b2 / a0;
        section.a1 = a1 / a0;
        section.a2 = a2 / a0;
    }

    void selectSideChainDesign (SideChainBiquad& section, float filterType, float freq, float width, float sampleRate)
    {
        // Not-a-number and anything up to 0 mean "filter off".
        if (filterType > 0.0f)
        {
            // A stored state can hold any number: past the last type it is a type without a
            // design (flat), and never a float-to-int overflow.
            const float position = 4.0f * filterType - 1.0f;
            // Worked: filterType 0.5 gives position 1, highPass; 0.25 gives 0, lowPass, as does
            // anything in (0, 0.5), since the cast truncates toward zero; 2.5 gives 9, flat.
            const int type = position < 9.0f ? (int) position : 9;
            // freq 0..1 maps exponentially from 50 Hz to 10 kHz; 0.5 gives about 707 Hz.
            const double frequency = (double) (std::pow (200.0f, freq) * 50.0f);
            const double w = (double) width;
            // Q grows with the fourth power of width: 0 gives 0.1, 0.5 gives 0.5, 1 gives 6.5.
            const double q = w * w * (w * w) * 6.4 + 0.1;

            designBiquad (section, type, frequency, (double) sampleRate, q);
        }
        else
        {
            // Off still writes coefficients, so a section switched off becomes flat instead of
            // keeping its last design.
            designIdentity (section, (double) sampleRate);
        }
    }

} // namespace compressor
