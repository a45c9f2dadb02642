/*
 * Runs one velora-render command. It parses the options against a catalogue taken from one
 * processor and answers help and parameter listing at once. Otherwise it builds one job per input,
 * or a single job for the demo signal. It then checks that no output collides with an input or
 * another output and that every target can be written. After that it renders all jobs and prints
 * either the single file's report or one summary line per file. renderAll hands files to worker
 * threads through a shared atomic counter while the calling thread sums the per-file progress
 * fractions; the exit status is the worst one among the failures.
 */
#include "RenderJob.h"

#include "AudioFileIO.h"
#include "DemoSignal.h"
#include "FileRender.h"
#include "InterruptCleanup.h"
#include "OutputFiles.h"
#include "ParameterCatalogue.h"
#include "ProgressBar.h"
#include "RenderOptions.h"
#include "RenderReport.h"
#include "StateDocument.h"

#include "processor/VeloraAudioProcessor.h"

#include <atomic>
#include <thread>

namespace RenderJob
{

    namespace
    {
        // Prints one line on err, with each CR or LF in the message turned into a space so an
        // error never spans lines. It returns the status so callers can return it directly.
        int fail (std::ostream& err, const juce::String& message, int status)
        {
            err << "velora-render: " << message.replaceCharacters ("\r\n", "  ") << "\n";
            return status;
        }

        /** Renders the files on a pool of threads, each file with its own processor, while
        this thread draws the progress of all of them. */
        std::vector<FileRender::Outcome> renderAll (const RenderOptions& options, const ParameterCatalogue& catalogue,
                                                    const std::vector<FileRender::Job>& jobs, ProgressBar& progress)
        {
            const size_t numFiles = jobs.size();
            std::vector<FileRender::Outcome> outcomes (numFiles);
            // One fraction per file, written by the worker rendering that file and read by this
            // thread. Relaxed order is used because the values only feed the progress bar.
            std::unique_ptr<std::atomic<double>[]> fractions (new std::atomic<double>[numFiles]);
            std::atomic<size_t> next { 0 }, finished { 0 };

            for (size_t i = 0; i < numFiles; ++i)
                fractions[i] = 0.0;

            auto work = [&]
            {
                // Each worker takes the next unclaimed index from the shared counter until it
                // passes the end. Every file is therefore rendered once, and each outcome slot is
                // written by a single thread.
                for (size_t i = next++; i < numFiles; i = next++)
                {
                    outcomes[i] = FileRender::run (options, catalogue, jobs[i], [&fractions, i] (juce::int64 done, juce::int64 total)
                                                   { fractions[i].store (total > 0 ? (double) done / (double) total : 1.0, std::memory_order_relaxed); });

                    // Set to 1 even if the callback never reported, so the sum reaches numFiles
                    // when all files are done.
                    fractions[i] = 1.0;
                    ++finished;
                }
            };

            const int cores = juce::jmax (1, (int) std::thread::hardware_concurrency());
            // -j sets the number of workers, or else there is one per core, never more than there
            // are files: 3 files on 8 cores give 3 threads.
            const size_t numWorkers = juce::jmin (numFiles, (size_t) (options.jobs > 0 ? options.jobs : cores));

            if (numWorkers <= 1)
            {
                // One file, or one at a time: no thread, and the progress follows the samples.
                for (size_t i = 0; i < numFiles; ++i)
                {
                    outcomes[i] = FileRender::run (options, catalogue, jobs[i], [&] (juce::int64 done, juce::int64 total)
                                                   {
                    const double fraction = total > 0 ? (double) done / (double) total : 1.0;
                    // Progress is counted in thousandths of a file: the second of 4 files (i = 1)
                    // half done gives 1500 of 4000.
                    progress.update ((juce::int64) (((double) i + fraction) * 1000.0), (juce::int64) numFiles * 1000); });
                }

                progress.finish();
                return outcomes;
            }

            std::vector<std::thread> workers;

            for (size_t w = 0; w < numWorkers; ++w)
                workers.emplace_back (work);

            // Polls every 50 ms and leaves only after the last worker has counted its file as
            // finished.
            while (finished.load() < numFiles)
            {
                double sum = 0.0;

                for (size_t i = 0; i < numFiles; ++i)
                    sum += fractions[i].load (std::memory_order_relaxed);

                progress.update ((juce::int64) (sum * 1000.0), (juce::int64) numFiles * 1000);
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            }

            // Joined before returning, because the workers hold references to this function's
            // locals.
            for (auto& worker : workers)
                worker.join();

            progress.finish();
            return outcomes;
        }

        /** One line per file: where it went and its levels, or why it failed. */
        juce::String summaryLine (const FileRender::Job& job, const FileRender::Outcome& outcome)
        {
            if (outcome.status != success)
                return "failed    " + job.input.getFullPathName() + ": " + outcome.error;

            const auto& r = outcome.report;
            float peak = 0.0f;

            // Takes the highest peak over all channels. A silent output prints -inf instead of
            // converting a gain of zero to decibels.
            for (int ch = 0; ch < r.output.getNumChannels(); ++ch)
                peak = juce::jmax (peak, r.output.getPeak (ch));

            juce::String line = "rendered  " + job.input.getFullPathName() + " -> " + job.output.getFullPathName()
                + "  (" + juce::String ((double) r.numSamples / r.sampleRate, 3) + " s, output peak "
                + (peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 2) : juce::String ("-inf"))
                + " dBFS, " + juce::String (r.outputOverloadBlocks) + " blocks with output overload";

            if (r.nonFiniteInput.count > 0)
                line << ", " << r.nonFiniteInput.count << " non-finite input samples silenced";

            // Noted when the report claims more samples than were rendered.
            if (r.samplesClaimed > r.numSamples)
                line << ", input cut short";

            return line + ")";
        }
    }

    int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress)
    {
        // Only for the parameter list: every file gets a processor of its own.
        VeloraAudioProcessor processor;
        // The catalogue is built from this one processor and shared read-only with every job.
        const ParameterCatalogue catalogue (processor);
        const auto parsed = parseRenderOptions (arguments, catalogue);

        if (! parsed.ok())
            return fail (err, parsed.error, usageError);

        const auto& options = parsed.options;

        if (options.showHelp)
        {
            out << renderHelpText();
            return success;
        }

        if (options.listParameters)
        {
            // The compressor times in ms depend on the rate, as on the panel: with an input,
            // they are listed at the input's rate.
            double rate = DemoSignal::demoSampleRate;

            // Only the first input is opened, and only to read its sample rate for the listing.
            if (! options.inputPaths.isEmpty())
            {
                AudioFileIO::Input input;
                const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.inputPaths[0]);

                if (const auto opened = AudioFileIO::open (file, true, input); opened.failed())
                    return fail (err, opened.getErrorMessage(), fileError);

                rate = input.sampleRate;
            }

            out << catalogue.describe (rate);
            return success;
        }

        for (const auto& warning : parsed.warnings)
            err << "velora-render: warning: " << warning << "\n";

        const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
        std::vector<FileRender::Job> jobs;
        std::vector<juce::File> inputs;
        OutputFiles outputs; // only to check every target before any work

        // With no inputs there is still one job, for the demo signal, and its input file is left
        // unset.
        const int numFiles = juce::jmax (1, options.inputPaths.size());

        for (int i = 0; i < numFiles; ++i)
        {
            FileRender::Job job;

            if (! options.inputPaths.isEmpty())
                inputs.push_back (job.input = workingDirectory.getChildFile (options.inputPaths[i]));

            // Every target is registered with outputs, so that distinctness and writability are
            // checked for all of them before any render starts.
            if (options.rendersAudio())
                outputs.add (job.output = options.outputFile (workingDirectory, i), {});

            if (options.stateOutPath.isNotEmpty())
                outputs.add (job.stateOut = workingDirectory.getChildFile (options.stateOutPath), {});

            if (options.plotPath.isNotEmpty())
                outputs.add (job.plot = workingDirectory.getChildFile (options.plotPath), {});

            if (options.stateInPath.isNotEmpty())
                job.stateIn = workingDirectory.getChildFile (options.stateInPath);

            // Each job's seed is derived from the same options.
            job.ditherSeed = FileRender::ditherSeed (options);
            jobs.push_back (job);
        }

        // The state file is listed as an input as well, so no output may overwrite it.
        if (options.stateInPath.isNotEmpty())
            inputs.push_back (workingDirectory.getChildFile (options.stateInPath));

        // Before anything is read: an output must never destroy an input or another output.
        if (const auto distinct = outputs.checkDistinct (inputs); distinct.failed())
            return fail (err, distinct.getErrorMessage(), usageError);

        // The output folder is required to exist; it is not created here.
        if (options.outputFolder.isNotEmpty() && ! workingDirectory.getChildFile (options.outputFolder).isDirectory())
            return fail (err, "the output folder '" + workingDirectory.getChildFile (options.outputFolder).getFullPathName() + "' does not exist", fileError);

        if (const auto checked = outputs.checkTargets(); checked.failed())
            return fail (err, checked.getErrorMessage(), fileError);

        // A state file that cannot be used would fail every file alike: say so once.
        if (numFiles > 1 && options.stateInPath.isNotEmpty())
        {
            std::unique_ptr<juce::XmlElement> state;

            // The loaded document is discarded: only whether it loads matters at this point.
            if (const auto loaded = StateDocument::load (jobs.front().stateIn, catalogue, state); loaded.failed())
                return fail (err, loaded.getErrorMessage(), fileError);
        }

        // Installed only after every check has passed, just before rendering starts.
        InterruptCleanup::install();

        ProgressBar progress (err, showProgress);
        const auto outcomes = renderAll (options, catalogue, jobs, progress);

        // A single file prints its full report, or fails with that file's own status.
        if (numFiles == 1)
        {
            if (outcomes.front().status != success)
                return fail (err, outcomes.front().error, outcomes.front().status);

            out << outcomes.front().report.format();
            return success;
        }

        int status = success, failures = 0;

        for (size_t i = 0; i < jobs.size(); ++i)
        {
            out << summaryLine (jobs[i], outcomes[i]) << "\n";

            if (outcomes[i].status != success)
            {
                fail (err, jobs[i].input.getFullPathName() + ": " + outcomes[i].error, outcomes[i].status);
                // The status values order by severity, so the maximum is the worst one: usageError
                // 2 outranks fileError 1.
                status = juce::jmax (status, outcomes[i].status);
                ++failures;
            }
        }

        // Ends with a count, for example "2 of 3 files rendered, 1 failed".
        out << (numFiles - failures) << " of " << numFiles << " files rendered"
            << (failures > 0 ? ", " + juce::String (failures) + " failed" : juce::String()) << "\n";
        return status;
    }

} // namespace RenderJob
