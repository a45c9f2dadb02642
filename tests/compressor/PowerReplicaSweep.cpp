// The full proof of the powf replica on this machine, too long for the test suite (minutes):
// the kernel this process selects against the C library's powf, bit for bit,
//   - for every non-negative float base (all 2^31 bit patterns: 0, subnormals, normals,
//     infinity, NaNs), with the gain computer's exponents and a few beyond them;
//   - for every float exponent from -0.9 to 0 (each ratio of the host range), with bases
//     from every subinterval of the logarithm's table and both ends of the float range.
// Prints each mismatch (at most 20) and exits with 1 if there is any.
//
// Usage: PowerReplicaSweep [--kernel library|separate|fused]

#include "FloatBits.h"
#include "compressor/PowerReplica.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using compressor::PowerReplica;
using Kernel = PowerReplica::Kernel;

namespace
{

    std::atomic<long> mismatches { 0 };

    void report (float base, float exponent, float got, float expected)
    {
        if (mismatches.fetch_add (1) < 20)
            std::printf ("MISMATCH powf (%a, %a): kernel %a, library %a\n", base, exponent, got, expected);
    }

    /** Runs fn (begin, end) over [0, count) split across the processor's threads. */
    template <typename Fn>
    void inParallel (std::uint64_t count, Fn&& fn)
    {
        const unsigned n = std::max (1u, std::thread::hardware_concurrency());
        std::vector<std::thread> threads;

        for (unsigned t = 0; t < n; ++t)
            threads.emplace_back ([&, t]
                                  { fn (count * t / n, count * (t + 1) / n); });

        for (auto& thread : threads)
            thread.join();
    }

    void everyBase (Kernel kernel, float exponent)
    {
        inParallel (0x80000000ull, [&] (std::uint64_t begin, std::uint64_t end)
                    {
            constexpr int run = 4096;
            float bases[run], results[run];

            for (std::uint64_t start = begin; start < end; start += run)
            {
                const int num = (int) std::min<std::uint64_t> (run, end - start);

                for (int i = 0; i < num; ++i)
                    bases[i] = results[i] = floatFromBits ((std::uint32_t) (start + (std::uint64_t) i));

                PowerReplica::apply (kernel, results, num, exponent);

                for (int i = 0; i < num; ++i)
                {
                    const float expected = PowerReplica::library (bases[i], exponent);

                    if (bitsOf (results[i]) != bitsOf (expected))
                        report (bases[i], exponent, results[i], expected);
                }
            } });
    }

    void everyExponent (Kernel kernel)
    {
        // The middle of each of the 16 subintervals of [0x1.66p-1, 0x1.66p0), as it is and
        // moved to another binade, and the ends of the normal range.
        std::vector<float> bases;

        for (int i = 0; i < 16; ++i)
        {
            const float middle = floatFromBits (0x3f330000u + ((std::uint32_t) i << 19) + (1u << 18));
            bases.push_back (middle);
            bases.push_back (std::ldexp (middle, 8 * i - 60));
        }

        bases.push_back (floatFromBits (0x00800000u));
        bases.push_back (floatFromBits (0x7f7fffffu));

        const std::uint32_t first = bitsOf (-0.0f), last = bitsOf (-0.9f); // -0 .. -0.9 in bit order

        inParallel (last - first + 1ull, [&] (std::uint64_t begin, std::uint64_t end)
                    {
            std::vector<float> results (bases.size());

            for (std::uint64_t n = begin; n < end; ++n)
            {
                const float exponent = floatFromBits (first + (std::uint32_t) n);
                results = bases;
                PowerReplica::apply (kernel, results.data(), (int) results.size(), exponent);

                for (size_t i = 0; i < bases.size(); ++i)
                {
                    const float expected = PowerReplica::library (bases[i], exponent);

                    if (bitsOf (results[i]) != bitsOf (expected))
                        report (bases[i], exponent, results[i], expected);
                }
            } });
    }
}

int main (int argc, char** argv)
{
    auto kernel = PowerReplica::forThisProcess();

    for (int i = 1; i + 1 < argc; ++i)
        if (std::string (argv[i]) == "--kernel")
        {
            const std::string name (argv[i + 1]);
            kernel = name == "library" ? Kernel::library : name == "separate" ? Kernel::separate
                                                                              : Kernel::fused;
        }

    const char* names[] = { "library", "separate", "fused" };
    std::printf ("kernel: %s (selected for this process: %s)\n", names[(int) kernel],
                 names[(int) PowerReplica::forThisProcess()]);

    if (! PowerReplica::isAvailable (kernel))
    {
        std::printf ("that kernel is not available here\n");
        return 2;
    }

    const float exponents[] = { -0.9f, -0.36f, -0.45f, -1.0e-7f, -0.89999992f, -17.0f, 0.3f, -0.0f,
                                std::numeric_limits<float>::quiet_NaN() };

    for (const float exponent : exponents)
    {
        everyBase (kernel, exponent);
        std::printf ("every base, exponent %a: %ld mismatches so far\n", exponent, mismatches.load());
        std::fflush (stdout);
    }

    everyExponent (kernel);
    std::printf ("every exponent from -0 to -0.9: %ld mismatches in all\n", mismatches.load());

    return mismatches.load() == 0 ? 0 : 1;
}
