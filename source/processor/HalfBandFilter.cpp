/*
 * Builds a two-path half-band filter for 2x oversampling. The constructor designs two allpass
 * coefficients in double with an elliptic series and keeps float copies as c0 and c1. upsample and
 * downsample run one first-order allpass per path, with memory x0, y0 for path 0 and x1, y1 for
 * path 1. Upsampling feeds each host sample to both paths and interleaves their outputs;
 * downsampling splits each pair of samples between the paths and averages the results. The stereo
 * calls pack both channels' paths into four SSE lanes with the same arithmetic per lane, then
 * write the memory back, so the state carries from block to block either way.
 */
#include "HalfBandFilter.h"
#include "common/InstructionSets.h"

#include <cmath>

#if VELORA_SSE2
#include <emmintrin.h>
#endif

namespace
{
    // Integer powers by repeated squaring.
    double integerPower (double x, int n) noexcept
    {
        double result = 1.0;

        // Walks n's bits from the lowest: for n = 6 (binary 110) the loop skips bit 0, multiplies
        // in x² at bit 1 and x⁴ at bit 2, and gives x⁶ in three passes. Any n ≤ 0 returns 1.
        while (n > 0)
        {
            if ((n & 1) != 0)
                result *= x;

            x *= x;
            n >>= 1;
        }

        return result;
    }
}

HalfBandFilter::HalfBandFilter()
{
    // The double results stay in designed; the running filters use only the float casts.
    designHalfBandCoefficients (designed);
    c0 = (float) designed[0];
    c1 = (float) designed[1];
}

void HalfBandFilter::designHalfBandCoefficients (std::array<double, 2>& coefficients)
{
    // Selectivity k = tan^2 (0.2 pi) for a normalised transition width of 0.1, and the
    // elliptic nome q that follows from it (with its fourth root).
    constexpr double k = 0.5278640450004206;
    constexpr double q = 0.020402271398940137;
    constexpr double qFourthRoot = 0.37793719033230966;
    constexpr double pi = 3.141592653589793;
    constexpr int order = 5;

    for (size_t i = 0; i < coefficients.size(); ++i)
    {
        // c is 1 for the first coefficient and 2 for the second, and scales the sin and cos
        // arguments below.
        const double c = (double) (i + 1);

        double numerator = 0.0;

        for (int m = 0;; ++m)
        {
            // With q near 0.02, the factor q^(m(m+1)) falls so fast that only a few terms pass the
            // 1e-100 cut. The m = 0 term is sin(c·pi/5) alone.
            const double term = ((m & 1) != 0 ? -1.0 : 1.0) * integerPower (q, m * (m + 1))
                * std::sin ((2 * m + 1) * c * pi / order);
            numerator += term;

            if (std::abs (term) <= 1e-100)
                break;
        }

        numerator *= qFourthRoot;

        // The series first, then its constant term: the rounding depends on the order.
        double denominator = 0.0;

        // Starts at m = 1 because the m = 0 term is the 0.5 added after the loop.
        for (int m = 1;; ++m)
        {
            const double term = ((m & 1) != 0 ? -1.0 : 1.0) * integerPower (q, m * m)
                * std::cos (2 * m * c * pi / order);
            denominator += term;

            if (std::abs (term) <= 1e-100)
                break;
        }

        denominator += 0.5;

        // w is the ratio of the two series; x follows from w and k, and the coefficient is (1 −
        // x)/(1 + x).
        const double w = numerator / denominator;
        const double w2 = w * w;
        const double x = std::sqrt ((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);

        coefficients[i] = (1.0 - x) / (1.0 + x);
    }
}

void HalfBandFilter::clearNonFiniteState() noexcept
{
    // A NaN or infinity in any of the four memory values resets all of them. Otherwise one
    // non-finite value would carry into every later output of the recursion.
    if (! (std::isfinite (x0) && std::isfinite (x1) && std::isfinite (y0) && std::isfinite (y1)))
        x0 = x1 = y0 = y1 = 0.0f;
}

void HalfBandFilter::upsample (const float* input, float* output) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float v = input[i];
        // Each path computes (input − previous output) · c + previous input, a first-order
        // allpass; e and o take the same v.
        const float e = (v - y0) * c0 + x0;
        const float o = (v - y1) * c1 + x1;

        x0 = v;
        x1 = v;
        y0 = e;
        y1 = o;

        // Two outputs per input, so output must hold 2 · numSamples samples.
        output[2 * i] = e;
        output[2 * i + 1] = o;
    }
}

void HalfBandFilter::downsample (const float* input, float* output) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // input holds 2 · numSamples samples and output holds numSamples.
        const float even = input[2 * i];
        const float odd = input[2 * i + 1];

        // The odd sample feeds the c0 path, the even sample the c1 path.
        const float p = (odd - y0) * c0 + x0;
        const float r = (even - y1) * c1 + x1;

        x0 = odd;
        x1 = even;
        y0 = p;
        y1 = r;

        output[i] = (p + r) * 0.5f;
    }
}

#if VELORA_SSE2

namespace
{
    /** The four lanes back into the two filters' memory, lane 0 first. */
    void storeLanes (__m128 v, float& lane0, float& lane1, float& lane2, float& lane3) noexcept
    {
        // Aligned because _mm_store_ps needs a 16-byte address.
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, v);
        lane0 = lanes[0];
        lane1 = lanes[1];
        lane2 = lanes[2];
        lane3 = lanes[3];
    }
} // namespace

/** A left and a right filter's two paths in four lanes: left path 0, left path 1, right path
    0, right path 1. Each step is the single-channel loop's arithmetic in every lane. */
struct HalfBandFilter::StereoLanes
{
    // Loads the filters' state into lanes in the order left path 0, left path 1, right path 0,
    // right path 1. c stays fixed for the object's life, while x and y change each step and reach
    // the filters only through finish.
    StereoLanes (HalfBandFilter& l, HalfBandFilter& r) noexcept
        : left (l), right (r), c (_mm_setr_ps (l.c0, l.c1, r.c0, r.c1)), x (_mm_setr_ps (l.x0, l.x1, r.x0, r.x1)), y (_mm_setr_ps (l.y0, l.y1, r.y0, r.y1))
    {
    }

    /** Host sample i in, its e and o out, for each channel. */
    void upStep (int i, const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight) noexcept
    {
        // Lanes 0 and 1 both get the left sample, as upsample feeds v to both paths.
        const __m128 v = _mm_setr_ps (inputLeft[i], inputLeft[i], inputRight[i], inputRight[i]);
        const __m128 out = step (v);
        // The low two lanes (left e, o) go to outputLeft[2i] and [2i + 1], and the high two go to
        // outputRight.
        _mm_storel_pi (reinterpret_cast<__m64*> (outputLeft + 2 * i), out);
        _mm_storeh_pi (reinterpret_cast<__m64*> (outputRight + 2 * i), out);
    }

    /** Samples 2i and 2i + 1 in (the odd one feeds path 0), (p + r) * 0.5 out, per channel. */
    void downStep (int i, const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight) noexcept
    {
        const __m128 out = step (_mm_setr_ps (inputLeft[2 * i + 1], inputLeft[2 * i], inputRight[2 * i + 1], inputRight[2 * i]));
        // Swapping neighbouring lanes puts r beside p in each channel. Float addition is
        // commutative, so lane 0 holds left p + r and lane 2 right p + r, with the same bits as
        // downsample.
        const __m128 swapped = _mm_shuffle_ps (out, out, _MM_SHUFFLE (2, 3, 0, 1));
        const __m128 sums = _mm_mul_ps (_mm_add_ps (out, swapped), _mm_set1_ps (0.5f));
        outputLeft[i] = _mm_cvtss_f32 (sums);
        outputRight[i] = _mm_cvtss_f32 (_mm_movehl_ps (sums, sums));
    }

    /** Back into the filters' memory. */
    void finish() noexcept
    {
        storeLanes (x, left.x0, left.x1, right.x0, right.x1);
        storeLanes (y, left.y0, left.y1, right.y0, right.y1);
    }

private:
    __m128 step (__m128 in) noexcept
    {
        // Same operation order as the scalar loops, so each lane rounds as they do.
        const __m128 out = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (in, y), c), x);
        x = in;
        y = out;
        return out;
    }

    HalfBandFilter& left;
    HalfBandFilter& right;
    const __m128 c;
    __m128 x, y;
};

void HalfBandFilter::upsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                     const float* inputLeft, const float* inputRight,
                                     float* outputLeft, float* outputRight) noexcept
{
    StereoLanes lanes (left, right);

    // The count comes from left alone, so right must be set up for at least as many samples.
    for (int i = 0; i < left.numSamples; ++i)
        lanes.upStep (i, inputLeft, inputRight, outputLeft, outputRight);

    lanes.finish();
}

void HalfBandFilter::downsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                       const float* inputLeft, const float* inputRight,
                                       float* outputLeft, float* outputRight) noexcept
{
    StereoLanes lanes (left, right);

    for (int i = 0; i < left.numSamples; ++i)
        lanes.downStep (i, inputLeft, inputRight, outputLeft, outputRight);

    lanes.finish();
}

void HalfBandFilter::downsampleAndUpsampleStereo (HalfBandFilter& downLeft, HalfBandFilter& downRight,
                                                  const float* wideLeft, const float* wideRight,
                                                  float* outputLeft, float* outputRight,
                                                  HalfBandFilter& upLeft, HalfBandFilter& upRight,
                                                  const float* inputLeft, const float* inputRight,
                                                  float* upLeftOut, float* upRightOut) noexcept
{
    // One step of each pair per sample: the two recursions overlap.
    StereoLanes down (downLeft, downRight), up (upLeft, upRight);

    // Both pairs loop over downLeft's numSamples, so the up filters and their buffers must cover
    // that many samples. The two pairs share no state, so interleaving them gives the same results
    // as running them one after the other.
    for (int i = 0; i < downLeft.numSamples; ++i)
    {
        down.downStep (i, wideLeft, wideRight, outputLeft, outputRight);
        up.upStep (i, inputLeft, inputRight, upLeftOut, upRightOut);
    }

    down.finish();
    up.finish();
}

#else

void HalfBandFilter::downsampleAndUpsampleStereo (HalfBandFilter& downLeft, HalfBandFilter& downRight,
                                                  const float* wideLeft, const float* wideRight,
                                                  float* outputLeft, float* outputRight,
                                                  HalfBandFilter& upLeft, HalfBandFilter& upRight,
                                                  const float* inputLeft, const float* inputRight,
                                                  float* upLeftOut, float* upRightOut) noexcept
{
    // Without SSE2 the two pairs simply run in turn, since they share no state.
    downsampleStereo (downLeft, downRight, wideLeft, wideRight, outputLeft, outputRight);
    upsampleStereo (upLeft, upRight, inputLeft, inputRight, upLeftOut, upRightOut);
}

void HalfBandFilter::upsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                     const float* inputLeft, const float* inputRight,
                                     float* outputLeft, float* outputRight) noexcept
{
    // Here each filter loops over its own numSamples.
    left.upsample (inputLeft, outputLeft);
    right.upsample (inputRight, outputRight);
}

void HalfBandFilter::downsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                       const float* inputLeft, const float* inputRight,
                                       float* outputLeft, float* outputRight) noexcept
{
    left.downsample (inputLeft, outputLeft);
    right.downsample (inputRight, outputRight);
}

#endif
