// Integer output measured as a mastering engineer would: no offset, a flat noise floor of
// the expected level, and quiet material kept below the last step.

#include "SampleQuantiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr int length = 1 << 16;
    constexpr int sineBin = 1001; // whole periods in the window: no leakage
    constexpr double pi = 3.141592653589793;

    /** A sine of this level in dBFS, whole periods over the window. */
    std::vector<float> sine (double dbfs)
    {
        std::vector<float> s (length);
        const double amplitude = std::pow (10.0, dbfs / 20.0);

        for (int i = 0; i < length; ++i)
            s[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * sineBin * i / length));

        return s;
    }

    /** The steps the quantiser chose, in steps. */
    std::vector<double> quantise (const std::vector<float>& signal, int bits, SampleQuantiser::Dither dither, std::uint64_t seed = 7)
    {
        SampleQuantiser q (bits, dither, seed);
        std::vector<double> out;

        for (float s : signal)
            out.push_back ((double) q.quantise (s));

        return out;
    }

    double mean (const std::vector<double>& v)
    {
        double sum = 0.0;
        for (double x : v)
            sum += x;
        return sum / (double) v.size();
    }

    /** |X[k]|^2 / N for k = 0 .. N/2, by an iterative radix-2 FFT. */
    std::vector<double> powerSpectrum (const std::vector<double>& x)
    {
        const size_t n = x.size();
        std::vector<std::complex<double>> a (x.begin(), x.end());

        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (a[i], a[j]);
        }

        for (size_t len = 2; len <= n; len <<= 1)
        {
            const auto w = std::polar (1.0, -2.0 * pi / (double) len);

            for (size_t i = 0; i < n; i += len)
            {
                std::complex<double> t (1.0);

                for (size_t k = 0; k < len / 2; ++k, t *= w)
                {
                    const auto u = a[i + k], v = a[i + k + len / 2] * t;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }

        std::vector<double> p (n / 2 + 1);
        for (size_t k = 0; k <= n / 2; ++k)
            p[k] = std::norm (a[k]) / (double) n;

        return p;
    }

    double scale (int bits) { return std::ldexp (1.0, bits - 1); }
}

//==============================================================================
struct OffsetCase
{
    int bits;
    SampleQuantiser::Dither dither;
    double dbfs;
};

class SampleQuantiserOffset : public ::testing::TestWithParam<OffsetCase>
{};

// Truncation would leave half a step of DC under every quiet signal.
TEST_P (SampleQuantiserOffset, QuietSineKeepsNoDcOffset)
{
    const auto c = GetParam();
    EXPECT_NEAR (mean (quantise (sine (c.dbfs), c.bits, c.dither)), 0.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P (Table, SampleQuantiserOffset, ::testing::Values (OffsetCase { 16, SampleQuantiser::Dither::tpdf, -80.0 }, OffsetCase { 16, SampleQuantiser::Dither::none, -80.0 }, OffsetCase { 16, SampleQuantiser::Dither::tpdf, -92.0 }, OffsetCase { 24, SampleQuantiser::Dither::tpdf, -128.0 }, OffsetCase { 24, SampleQuantiser::Dither::none, -128.0 }));

//==============================================================================
class SampleQuantiserDither : public ::testing::TestWithParam<int>
{};

// Triangular dither of one step each way adds 1/6 step^2 of noise to the 1/12 of the
// rounding, whatever the signal: the error is 0.5 step RMS, spread evenly over frequency.
TEST_P (SampleQuantiserDither, NoiseFloorIsFlatAtTheExpectedLevel)
{
    const int bits = GetParam();

    for (double dbfs : { -300.0, -92.0 - (bits - 16) * 6.02, -80.0 - (bits - 16) * 6.02 })
    {
        const auto signal = sine (dbfs);
        const auto steps = quantise (signal, bits, SampleQuantiser::Dither::tpdf);
        std::vector<double> error (steps.size());

        for (size_t i = 0; i < steps.size(); ++i)
            error[i] = steps[i] - (double) signal[i] * scale (bits);

        double power = 0.0;
        for (double e : error)
            power += e * e;
        EXPECT_NEAR (std::sqrt (power / (double) error.size()), 0.5, 0.01) << dbfs << " dBFS";

        // Eight bands of equal width: equal power within 0.5 dB, so no tone and no tilt.
        const auto spectrum = powerSpectrum (error);
        const size_t bandWidth = (spectrum.size() - 1) / 8;
        std::vector<double> bands;

        for (size_t b = 0; b < 8; ++b)
        {
            double sum = 0.0;
            for (size_t k = 1 + b * bandWidth; k < 1 + (b + 1) * bandWidth; ++k)
                sum += spectrum[k];
            bands.push_back (sum);
        }

        const auto [low, high] = std::minmax_element (bands.begin(), bands.end());
        EXPECT_LT (10.0 * std::log10 (*high / *low), 0.5) << dbfs << " dBFS";
    }
}

INSTANTIATE_TEST_SUITE_P (Bits, SampleQuantiserDither, ::testing::Values (16, 24));

TEST (SampleQuantiser, SineBelowTheLastStepSurvivesOnlyWithDither)
{
    // -100 dBFS is a third of a 16-bit step: rounding alone makes it silence.
    const auto signal = sine (-100.0);
    const auto plain = quantise (signal, 16, SampleQuantiser::Dither::none);
    EXPECT_TRUE (std::all_of (plain.begin(), plain.end(), [] (double s)
                              { return s == 0.0; }));

    const auto spectrum = powerSpectrum (quantise (signal, 16, SampleQuantiser::Dither::tpdf));
    std::vector<double> sorted (spectrum.begin() + 1, spectrum.end());
    std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
    const double medianBin = sorted[sorted.size() / 2];

    EXPECT_GT (10.0 * std::log10 (spectrum[sineBin] / medianBin), 30.0);

    // and at its level: amplitude A gives A^2 N / 4 in its bin
    const double amplitude = 1.0e-5 * scale (16);
    EXPECT_NEAR (10.0 * std::log10 (spectrum[sineBin] / (amplitude * amplitude * length / 4.0)), 0.0, 1.0);
}

TEST (SampleQuantiser, RoundsToNearestAndClampsToTheFormat)
{
    struct Case
    {
        int bits;
        float sample;
        std::int32_t step;
    };
    const float lsb16 = 1.0f / 32768.0f;

    for (const auto& c : { Case { 16, 0.49f * lsb16, 0 }, Case { 16, 0.51f * lsb16, 1 }, Case { 16, -0.49f * lsb16, 0 },
                           Case { 16, -0.51f * lsb16, -1 }, Case { 16, 1.0f, 32767 }, Case { 16, -1.0f, -32768 },
                           Case { 16, 4.0f, 32767 }, Case { 16, -4.0f, -32768 }, Case { 24, 1.0f, 8388607 },
                           Case { 24, -1.0f, -8388608 }, Case { 24, 100.5f / 8388608.0f, 101 } })
    {
        SampleQuantiser q (c.bits, SampleQuantiser::Dither::none, 1);
        EXPECT_EQ (q.quantise (c.sample), c.step) << c.bits << " bits, " << c.sample;
    }

    SampleQuantiser q24 (24, SampleQuantiser::Dither::none, 1);
    EXPECT_EQ (q24.quantiseLeftJustified (-1.0f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ (q24.quantiseLeftJustified (1.0f), 8388607 * 256);

    // Dither never pushes past the ends of the range.
    SampleQuantiser dithered (16, SampleQuantiser::Dither::tpdf, 3);
    for (int i = 0; i < 1000; ++i)
    {
        const auto top = dithered.quantise (1.0f), bottom = dithered.quantise (-1.0f);
        ASSERT_TRUE (top >= 32766 && top <= 32767 && bottom >= -32768 && bottom <= -32767) << top << " " << bottom;
    }
}

TEST (SampleQuantiser, SameSeedSameSequence)
{
    const auto signal = sine (-90.0);
    EXPECT_EQ (quantise (signal, 16, SampleQuantiser::Dither::tpdf, 42), quantise (signal, 16, SampleQuantiser::Dither::tpdf, 42));
    EXPECT_NE (quantise (signal, 16, SampleQuantiser::Dither::tpdf, 42), quantise (signal, 16, SampleQuantiser::Dither::tpdf, 43));
}
