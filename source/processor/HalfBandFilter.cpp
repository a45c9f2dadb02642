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
        const double c = (double) (i + 1);

        double numerator = 0.0;

        for (int m = 0;; ++m)
        {
            const double term = ((m & 1) != 0 ? -1.0 : 1.0) * integerPower (q, m * (m + 1))
                * std::sin ((2 * m + 1) * c * pi / order);
            numerator += term;

            if (std::abs (term) <= 1e-100)
                break;
        }

        numerator *= qFourthRoot;

        // The series first, then its constant term: the rounding depends on the order.
        double denominator = 0.0;

        for (int m = 1;; ++m)
        {
            const double term = ((m & 1) != 0 ? -1.0 : 1.0) * integerPower (q, m * m)
                * std::cos (2 * m * c * pi / order);
            denominator += term;

            if (std::abs (term) <= 1e-100)
                break;
        }

        denominator += 0.5;

        const double w = numerator / denominator;
        const double w2 = w * w;
        const double x = std::sqrt ((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);

        coefficients[i] = (1.0 - x) / (1.0 + x);
    }
}

void HalfBandFilter::clearNonFiniteState() noexcept
{
    if (! (std::isfinite (x0) && std::isfinite (x1) && std::isfinite (y0) && std::isfinite (y1)))
        x0 = x1 = y0 = y1 = 0.0f;
}

void HalfBandFilter::upsample (const float* input, float* output) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float v = input[i];
        const float e = (v - y0) * c0 + x0;
        const float o = (v - y1) * c1 + x1;

        x0 = v;
        x1 = v;
        y0 = e;
        y1 = o;

        output[2 * i] = e;
        output[2 * i + 1] = o;
    }
}

void HalfBandFilter::downsample (const float* input, float* output) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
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
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, v);
        lane0 = lanes[0];
        lane1 = lanes[1];
        lane2 = lanes[2];
        lane3 = lanes[3];
    }
} // namespace

// Lanes: left path 0, left path 1, right path 0, right path 1.
void HalfBandFilter::upsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                     const float* inputLeft, const float* inputRight,
                                     float* outputLeft, float* outputRight) noexcept
{
    const __m128 c = _mm_setr_ps (left.c0, left.c1, right.c0, right.c1);
    __m128 x = _mm_setr_ps (left.x0, left.x1, right.x0, right.x1);
    __m128 y = _mm_setr_ps (left.y0, left.y1, right.y0, right.y1);

    for (int i = 0; i < left.numSamples; ++i)
    {
        const __m128 v = _mm_setr_ps (inputLeft[i], inputLeft[i], inputRight[i], inputRight[i]);
        const __m128 out = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (v, y), c), x);
        x = v;
        y = out;

        // e and o of the left channel, then of the right.
        _mm_storel_pi (reinterpret_cast<__m64*> (outputLeft + 2 * i), out);
        _mm_storeh_pi (reinterpret_cast<__m64*> (outputRight + 2 * i), out);
    }

    storeLanes (x, left.x0, left.x1, right.x0, right.x1);
    storeLanes (y, left.y0, left.y1, right.y0, right.y1);
}

// Lanes: left odd -> path 0, left even -> path 1, then the same for the right.
void HalfBandFilter::downsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                       const float* inputLeft, const float* inputRight,
                                       float* outputLeft, float* outputRight) noexcept
{
    const __m128 c = _mm_setr_ps (left.c0, left.c1, right.c0, right.c1);
    const __m128 half = _mm_set1_ps (0.5f);
    __m128 x = _mm_setr_ps (left.x0, left.x1, right.x0, right.x1);
    __m128 y = _mm_setr_ps (left.y0, left.y1, right.y0, right.y1);

    for (int i = 0; i < left.numSamples; ++i)
    {
        const __m128 u = _mm_setr_ps (inputLeft[2 * i + 1], inputLeft[2 * i], inputRight[2 * i + 1], inputRight[2 * i]);
        const __m128 out = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (u, y), c), x);
        x = u;
        y = out;

        // (p + r) * 0.5 per channel: lanes 0 + 1 and 2 + 3.
        const __m128 swapped = _mm_shuffle_ps (out, out, _MM_SHUFFLE (2, 3, 0, 1));
        const __m128 sums = _mm_mul_ps (_mm_add_ps (out, swapped), half);
        outputLeft[i] = _mm_cvtss_f32 (sums);
        outputRight[i] = _mm_cvtss_f32 (_mm_movehl_ps (sums, sums));
    }

    storeLanes (x, left.x0, left.x1, right.x0, right.x1);
    storeLanes (y, left.y0, left.y1, right.y0, right.y1);
}

void HalfBandFilter::downsampleAndUpsampleStereo (HalfBandFilter& downLeft, HalfBandFilter& downRight,
                                                  const float* wideLeft, const float* wideRight,
                                                  float* outputLeft, float* outputRight,
                                                  HalfBandFilter& upLeft, HalfBandFilter& upRight,
                                                  const float* inputLeft, const float* inputRight,
                                                  float* upLeftOut, float* upRightOut) noexcept
{
    // The loops of downsampleStereo and upsampleStereo, one step of each per sample.
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 dc = _mm_setr_ps (downLeft.c0, downLeft.c1, downRight.c0, downRight.c1);
    __m128 dx = _mm_setr_ps (downLeft.x0, downLeft.x1, downRight.x0, downRight.x1);
    __m128 dy = _mm_setr_ps (downLeft.y0, downLeft.y1, downRight.y0, downRight.y1);
    const __m128 uc = _mm_setr_ps (upLeft.c0, upLeft.c1, upRight.c0, upRight.c1);
    __m128 ux = _mm_setr_ps (upLeft.x0, upLeft.x1, upRight.x0, upRight.x1);
    __m128 uy = _mm_setr_ps (upLeft.y0, upLeft.y1, upRight.y0, upRight.y1);

    for (int i = 0; i < downLeft.numSamples; ++i)
    {
        const __m128 u = _mm_setr_ps (wideLeft[2 * i + 1], wideLeft[2 * i], wideRight[2 * i + 1], wideRight[2 * i]);
        const __m128 down = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (u, dy), dc), dx);
        dx = u;
        dy = down;

        const __m128 v = _mm_setr_ps (inputLeft[i], inputLeft[i], inputRight[i], inputRight[i]);
        const __m128 up = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (v, uy), uc), ux);
        ux = v;
        uy = up;

        const __m128 swapped = _mm_shuffle_ps (down, down, _MM_SHUFFLE (2, 3, 0, 1));
        const __m128 sums = _mm_mul_ps (_mm_add_ps (down, swapped), half);
        outputLeft[i] = _mm_cvtss_f32 (sums);
        outputRight[i] = _mm_cvtss_f32 (_mm_movehl_ps (sums, sums));

        _mm_storel_pi (reinterpret_cast<__m64*> (upLeftOut + 2 * i), up);
        _mm_storeh_pi (reinterpret_cast<__m64*> (upRightOut + 2 * i), up);
    }

    storeLanes (dx, downLeft.x0, downLeft.x1, downRight.x0, downRight.x1);
    storeLanes (dy, downLeft.y0, downLeft.y1, downRight.y0, downRight.y1);
    storeLanes (ux, upLeft.x0, upLeft.x1, upRight.x0, upRight.x1);
    storeLanes (uy, upLeft.y0, upLeft.y1, upRight.y0, upRight.y1);
}

#else

void HalfBandFilter::downsampleAndUpsampleStereo (HalfBandFilter& downLeft, HalfBandFilter& downRight,
                                                  const float* wideLeft, const float* wideRight,
                                                  float* outputLeft, float* outputRight,
                                                  HalfBandFilter& upLeft, HalfBandFilter& upRight,
                                                  const float* inputLeft, const float* inputRight,
                                                  float* upLeftOut, float* upRightOut) noexcept
{
    downsampleStereo (downLeft, downRight, wideLeft, wideRight, outputLeft, outputRight);
    upsampleStereo (upLeft, upRight, inputLeft, inputRight, upLeftOut, upRightOut);
}

void HalfBandFilter::upsampleStereo (HalfBandFilter& left, HalfBandFilter& right,
                                     const float* inputLeft, const float* inputRight,
                                     float* outputLeft, float* outputRight) noexcept
{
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
