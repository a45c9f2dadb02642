/*
 * Prints the speed-bar summary from the per-benchmark figures in a SummaryReporter, treating any
 * figure that is not positive as absent. The channel and the three peer suites are printed at 512-
 * and 32-sample blocks. Then come the four ratios of the channel's time against the fastest peer
 * chain that ran at the same block size, a per-stage breakdown, LSP's single plug-ins and the
 * settings used. Helpers in the anonymous namespace each print one figure or one ratio, and
 * printSummary calls them in order and folds the four ratio outcomes into one. Peer reports come
 * through PeerChain::getShared, which loads a suite on first use, so it is only called for suites
 * with a figure.
 */
#include "SpeedBar.h"

#include "BenchmarkNames.h"
#include "ChannelSettings.h"
#include "PeerChain.h"
#include "SummaryReporter.h"

#include <cstdio>
#include <string>

namespace
{
    using namespace BenchmarkNames;

    // Always passes three doubles, so patterns with fewer conversions just leave the rest unused;
    // output longer than 255 characters is cut off.
    std::string format (const char* pattern, double a, double b = 0.0, double c = 0.0)
    {
        char text[256];
        std::snprintf (text, sizeof (text), pattern, a, b, c);
        return text;
    }

    /** One line per benchmark: ns per frame and real-time factor at 48 kHz. */
    void printFigure (std::ostream& out, const SummaryReporter& results, const char* name, const char* description)
    {
        // The real-time factor is 1 / (seconds × 48000): 20 ns per frame gives 2e-8 × 48000 =
        // 9.6e-4, printed as x1042.
        const double seconds = results.timePerFrame (name);
        char label[64];
        // Left-justifies the description in 44 columns so the figures line up; the 64-byte buffer
        // cuts anything past 63 characters.
        std::snprintf (label, sizeof (label), "  %-44s", description);
        out << label;

        // A measured time wins over a skip message, and a benchmark with neither was filtered out
        // of the run.
        if (seconds > 0.0)
            out << format ("%8.2f ns/frame   real-time x%.0f", seconds * 1.0e9, 1.0 / (seconds * 48000.0)) << "\n";
        else if (const auto skipped = results.skipMessage (name); ! skipped.empty())
            out << "skipped: " << skipped << "\n";
        else
            out << "not run\n";
    }

    SpeedBar::Outcome printRatio (std::ostream& out, const char* label, double velora, double peer, double bar)
    {
        // The negated test also treats NaN as not measured, and so does a peer of 0 from
        // fastestPeer when no suite ran.
        if (! (velora > 0.0 && peer > 0.0))
        {
            out << "  " << label << ": not measured\n";
            return SpeedBar::Outcome::notMeasured;
        }

        // Velora at 10 ns and a peer at 30 ns give 0.333, which meets a bar of 0.5; the printed
        // allowance is 0.5 × 30 = 15 ns per frame.
        const double ratio = velora / peer;
        const bool met = ratio <= bar;
        out << "  " << label << format (": %.3f   (bar <= %.2f, i.e. <= %.1f ns/frame): ", ratio, bar, bar * peer * 1.0e9)
            << (met ? "met" : "MISSED") << "\n";
        return met ? SpeedBar::Outcome::met : SpeedBar::Outcome::missed;
    }

    /** The peer chains at one block size, in suite order. */
    struct PeerFigures
    {
        // Indexed by the Suite value, so the order must match lsp, x42, calf.
        const char* names[PeerChain::numSuites];
    };

    const PeerFigures peerChains { { peerChain, peerX42Chain, peerCalfChain } };
    const PeerFigures peerChainsLive { { peerChainLive, peerX42ChainLive, peerCalfChainLive } };

    void printPeers (std::ostream& out, const SummaryReporter& results, const PeerFigures& figures)
    {
        // The temporary String outlives the call, so the raw UTF-8 pointer stays valid while
        // printFigure uses it.
        for (int s = 0; s < PeerChain::numSuites; ++s)
            printFigure (out, results, figures.names[s], ("peer " + PeerChain::describe ((PeerChain::Suite) s)).toRawUTF8());
    }

    /** The fastest peer chain that ran (seconds per frame, 0 if none), and its suite. */
    std::pair<double, int> fastestPeer (const SummaryReporter& results, const PeerFigures& figures)
    {
        // A suite of -1 means none yet; only a positive, strictly smaller time replaces it, so
        // ties keep the earlier suite. With lsp at 30 ns, x42 not run and calf at 25 ns, the
        // result is {25 ns, calf}.
        std::pair<double, int> fastest { 0.0, -1 };

        for (int s = 0; s < PeerChain::numSuites; ++s)
            if (const double seconds = results.timePerFrame (figures.names[s]); seconds > 0.0 && (fastest.second < 0 || seconds < fastest.first))
                fastest = { seconds, s };

        return fastest;
    }

    std::string suiteName (int suite)
    {
        // Keeps the first word of the description, "x42" from "x42 compressor > EQ", and falls
        // back to "peer" when no suite ran.
        return suite < 0 ? std::string ("peer") : PeerChain::describe ((PeerChain::Suite) suite).upToFirstOccurrenceOf (" ", false, false).toStdString();
    }
}

namespace SpeedBar
{
    Outcome printSummary (std::ostream& out, const SummaryReporter& results)
    {
        out << "\nSpeed bar: CPU time per stereo frame, 48 kHz, "
            << (results.repetitions() > 1 ? "median of " + std::to_string (results.repetitions()) + " repetitions"
                                          : std::string ("single run (use --benchmark_repetitions=5 for medians)"))
            << "\n";

        out << "512-sample blocks:\n";
        printFigure (out, results, channelOversampled, "Velora whole channel, 2x oversampling");
        printFigure (out, results, channelHostRate, "Velora whole channel, 1x");
        printFigure (out, results, channelDefaults, "Velora at defaults (2x, EQ gains 0 dB)");
        printPeers (out, results, peerChains);

        out << "32-sample blocks:\n";
        printFigure (out, results, channelOversampledLive, "Velora whole channel, 2x oversampling");
        printFigure (out, results, channelHostRateLive, "Velora whole channel, 1x");
        printPeers (out, results, peerChainsLive);

        // Against the fastest peer chain at each block size.
        const auto [peer, peerSuite] = fastestPeer (results, peerChains);
        // Each block size is compared only with peers at the same block size.
        const auto [peerLive, peerLiveSuite] = fastestPeer (results, peerChainsLive);
        const auto label = [] (const char* text, int suite)
        { return std::string (text) + suiteName (suite); };

        out << "\nRatios (Velora / fastest peer chain, all peer chains at 1x):\n";
        // A braced initialiser is evaluated in order, so the ratios print in this order and
        // outcomes holds them in it.
        const Outcome outcomes[] = {
            printRatio (out, label ("512 blocks, whole channel 2x / ", peerSuite).c_str(), results.timePerFrame (channelOversampled), peer, oversampledBar),
            printRatio (out, label ("512 blocks, whole channel 1x / ", peerSuite).c_str(), results.timePerFrame (channelHostRate), peer, hostRateBar),
            printRatio (out, label (" 32 blocks, whole channel 2x / ", peerLiveSuite).c_str(), results.timePerFrame (channelOversampledLive), peerLive, oversampledBar),
            printRatio (out, label (" 32 blocks, whole channel 1x / ", peerLiveSuite).c_str(), results.timePerFrame (channelHostRateLive), peerLive, hostRateBar)
        };

        out << "\nVelora per stage, whole-channel settings, per host frame:\n";
        printFigure (out, results, stageGate, "gate at 2x");
        printFigure (out, results, stageCompressor, "compressor at 2x");
        printFigure (out, results, stageEqualiser, "equaliser at 2x");
        printFigure (out, results, stageHalfBand, "half-band up + down, both channels");
        printFigure (out, results, stageGainsMeters, "gains, bias and meters (stages off, 1x)");

        // The sum is printed only when all five stages have a figure, so a missing stage cannot
        // understate the total.
        double sum = 0.0;
        bool complete = true;

        for (auto* name : { stageGate, stageCompressor, stageEqualiser, stageHalfBand, stageGainsMeters })
        {
            const double seconds = results.timePerFrame (name);
            complete = complete && seconds > 0.0;
            sum += seconds;
        }

        if (complete)
        {
            char line[128];
            std::snprintf (line, sizeof (line), "  %-44s%8.2f ns/frame\n", "sum of the stages", sum * 1.0e9);
            out << line;
        }

        out << "\nLSP per plug-in, per frame:\n";
        printFigure (out, results, peerGate, "gate_stereo");
        printFigure (out, results, peerCompressor, "compressor_stereo");
        printFigure (out, results, peerEqualiser, "para_equalizer_x16_stereo");

        out << "\nVelora whole-channel settings (host parameters, 0..1):\n";
        for (const auto& line : ChannelSettings::describeWholeChannel())
            out << line << "\n";

        // The settings of every suite whose chain ran, read back, and its checks.
        const char* lspAlone[] = { peerGate, peerCompressor, peerEqualiser };

        // A suite counts as run if either of its chain figures exists, or for LSP any of its
        // single plug-ins, so suites left out of the run are never loaded here.
        for (int suite = 0; suite < PeerChain::numSuites; ++suite)
        {
            bool ran = results.timePerFrame (peerChains.names[suite]) > 0.0 || results.timePerFrame (peerChainsLive.names[suite]) > 0.0;

            if (suite == PeerChain::lsp)
                for (auto* name : lspAlone)
                    ran = ran || results.timePerFrame (name) > 0.0;

            juce::String peerError;

            if (ran)
            {
                // The error is not printed: a suite that fails to load just prints no report.
                if (auto* chain = PeerChain::getShared ((PeerChain::Suite) suite, peerError))
                {
                    out << "\nPeer " << PeerChain::describe ((PeerChain::Suite) suite) << ": settings read back from the hosted parameters, and checks:\n";
                    for (const auto& line : chain->getReport())
                        out << line << "\n";
                }
            }
        }

        // Flushes before the outcome is worked out, so the whole summary is out whatever the
        // caller does with the result.
        out.flush();

        bool allMet = true;

        for (const auto outcome : outcomes)
        {
            // Any unmeasured ratio makes the whole outcome notMeasured, even if another one
            // missed.
            if (outcome == Outcome::notMeasured)
                return Outcome::notMeasured;

            allMet = allMet && outcome == Outcome::met;
        }

        return allMet ? Outcome::met : Outcome::missed;
    }
}
