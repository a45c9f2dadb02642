/*
 * Turns the velora-render argument list into RenderOptions, checks whatever can be checked without
 * reading files, and holds the rules that name each output file and the help text. A Parser walks
 * the arguments once and stops at the first error. Each option reads its value either from the
 * same argument after '=' or from the next argument, and every option except --set may be given
 * only once. After the walk it rejects names that cannot serve several inputs and collects
 * warnings where one setting replaces another. Values given to --set are parsed and checked for
 * kind and unit against the catalogue right away.
 */
#include "RenderOptions.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace
{
    // Accepts only a decimal integer that fills the whole string. Empty text, leading whitespace
    // (which strtoll would otherwise skip), trailing characters as in '12x', and values outside
    // the long long range (errno set) are all refused. A leading sign is accepted.
    bool parseInteger (const juce::String& text, juce::int64& value)
    {
        const auto* s = text.toRawUTF8();

        if (*s == 0 || juce::CharacterFunctions::isWhitespace (*s))
            return false;

        char* end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll (s, &end, 10);

        if (errno != 0 || end == s || *end != 0)
            return false;

        value = (juce::int64) parsed;
        return true;
    }

    class Parser
    {
    public:
        Parser (const juce::StringArray& a, const ParameterCatalogue& c) : args (a), catalogue (c) {}

        RenderOptionsParse run()
        {
            RenderOptionsParse result;

            // Help wins over anything else on the line.
            if (args.contains ("-h") || args.contains ("--help"))
            {
                result.options.showHelp = true;
                return result;
            }

            // The loop stops at the first error. index is a member so that takeValue can step past
            // a value argument.
            for (index = 0; index < args.size() && result.error.isEmpty(); ++index)
                result.error = parseArgument (result.options);

            if (result.error.isEmpty())
                result.error = checkSeveralInputs (result.options);

            if (result.error.isEmpty())
                result.warnings = overrides (result.options);

            return result;
        }

    private:
        juce::String parseArgument (RenderOptions& o)
        {
            auto arg = args[index];
            juce::String inlineValue;
            bool hasInlineValue = false;

            // Only long options take an inline value, and the split is at the first '=':
            // '--set=LowGain=0.75' leaves 'LowGain=0.75' as the value.
            if (arg.startsWith ("--") && arg.containsChar ('='))
            {
                inlineValue = arg.fromFirstOccurrenceOf ("=", false, false);
                arg = arg.upToFirstOccurrenceOf ("=", false, false);
                hasInlineValue = true;
            }

            auto takeValue = [&] (juce::String& value) -> juce::String
            {
                if (hasInlineValue)
                {
                    value = inlineValue;
                }
                else
                {
                    // A value must follow as the next argument, so the last argument on the line
                    // cannot take one.
                    if (index + 1 >= args.size())
                        return "option " + arg + " needs a value";

                    // Advancing index consumes the value, so the main loop does not read it again
                    // as an input path.
                    value = args[++index];
                }

                // -o and --output share one key, so giving both is refused as an option given
                // twice.
                const auto key = arg == "-o" ? juce::String ("--output") : arg;

                // --set may be repeated. Any other option is refused on its second appearance, and
                // this check runs after its value has been taken.
                if (key != "--set" && ! seen.insert (key).second)
                    return "option " + arg + " given twice";

                return {};
            };

            // Reached for '--help=...', which the exact match in run does not catch.
            if (arg == "-h" || arg == "--help")
            {
                o.showHelp = true;
                return {};
            }
            if (arg == "--list-parameters")
            {
                o.listParameters = true;
                return {};
            }
            if (arg == "--accept-short-input")
            {
                o.acceptShortInput = true;
                return {};
            }

            if (arg == "-o" || arg == "--output")
            {
                if (auto e = takeValue (o.outputPath); e.isNotEmpty()) return e;
                // The .wav test looks only at the name and ignores case, so 'OUT.WAV' passes.
                if (! o.outputPath.endsWithIgnoreCase (".wav"))
                    return "the output '" + o.outputPath + "' must be a .wav file";
                return {};
            }

            if (arg == "-O" || arg == "--output-dir")
            {
                if (auto e = takeValue (o.outputFolder); e.isNotEmpty()) return e;
                if (o.outputFolder.isEmpty())
                    return "option " + arg + " needs a folder name";
                return {};
            }

            if (arg == "-j" || arg == "--jobs")
            {
                juce::String v;
                juce::int64 n = 0;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                // The range is checked on the 64-bit value before the cast to int, so an oversized
                // number is refused rather than wrapped.
                if (! parseInteger (v, n) || n < 1 || n > RenderOptions::maximumJobs)
                    return arg + " takes a number of files at once, 1.." + juce::String (RenderOptions::maximumJobs) + ", not '" + v + "'";
                o.jobs = (int) n;
                return {};
            }

            if (arg == "--dither")
            {
                juce::String v;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                // The words are matched exactly and with case: 'TPDF' is refused.
                if (v == "tpdf")
                    o.dither = SampleQuantiser::Dither::tpdf;
                else if (v == "none")
                    o.dither = SampleQuantiser::Dither::none;
                else
                    return "--dither takes tpdf or none, not '" + v + "'";
                return {};
            }

            if (arg == "--bits")
            {
                juce::String v;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                if (v == "16")
                    o.sampleFormat = RenderOptions::SampleFormat::int16;
                else if (v == "24")
                    o.sampleFormat = RenderOptions::SampleFormat::int24;
                else if (v == "32f")
                    o.sampleFormat = RenderOptions::SampleFormat::float32;
                else
                    return "--bits takes 16, 24 or 32f, not '" + v + "'";
                return {};
            }

            if (arg == "--set")
            {
                juce::String v;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                return parseSetting (v, o);
            }

            // --state-in and --state-out need a non-empty name but accept any extension.
            if (arg == "--state-in") return takePath (takeValue, o.stateInPath);
            if (arg == "--state-out") return takePath (takeValue, o.stateOutPath);

            if (arg == "--plot-eq")
            {
                if (auto e = takePath (takeValue, o.plotPath); e.isNotEmpty()) return e;
                if (! o.plotPath.endsWithIgnoreCase (".png"))
                    return "the plot '" + o.plotPath + "' must be a .png file";
                return {};
            }

            if (arg == "--program")
            {
                juce::String v;
                juce::int64 n = 0;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                // As with -j, the range is checked on the 64-bit value before narrowing.
                if (! parseInteger (v, n) || n < 0 || n > 19)
                    return "--program takes a program number 0..19, not '" + v + "'";
                o.program = (int) n;
                return {};
            }

            if (arg == "--block")
            {
                juce::String v;
                juce::int64 n = 0;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                if (! parseInteger (v, n) || n < 1 || n > RenderOptions::maximumBlockSize)
                    return "--block takes a block size 1.." + juce::String (RenderOptions::maximumBlockSize) + ", not '" + v + "'";
                o.blockSize = (int) n;
                return {};
            }

            if (arg == "--oversampling")
            {
                juce::String v;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                // The words a switch takes in --set, so that both spellings agree.
                if (v == "on" || v == "true" || v == "1")
                    o.oversampling = true;
                else if (v == "off" || v == "false" || v == "0")
                    o.oversampling = false;
                else
                    return "--oversampling takes on or off, not '" + v + "'";
                return {};
            }

            if (arg == "--seed")
            {
                juce::String v;
                juce::int64 n = 0;
                if (auto e = takeValue (v); e.isNotEmpty()) return e;
                // Any 64-bit value, negative ones included, is taken as a seed.
                if (! parseInteger (v, n))
                    return "--seed takes a whole number, not '" + v + "'";
                o.seed = n;
                return {};
            }

            // A lone '-' is not treated as an option and falls through to be taken as an input
            // path.
            if (arg.startsWith ("-") && arg.length() > 1)
                return "unknown option '" + arg + "' (see --help)";

            // An empty argument, such as '' passed from the shell, is refused rather than treated
            // as a file name.
            if (arg.isEmpty())
                return "an empty input file name";

            o.inputPaths.add (arg);
            return {};
        }

        /** What names one file cannot be given for several inputs. */
        static juce::String checkSeveralInputs (const RenderOptions& o)
        {
            // Checked for any number of inputs: -o and -O together are refused even for a single
            // input.
            if (o.outputPath.isNotEmpty() && o.outputFolder.isNotEmpty())
                return "-o names one output file and -O a folder for them; give one of the two";

            // With fewer than two inputs, any single output, state or plot name is allowed.
            if (o.inputPaths.size() < 2)
                return {};

            if (o.outputPath.isNotEmpty())
                return "-o names one output file, but there are " + juce::String (o.inputPaths.size())
                    + " inputs; use -O FOLDER for several";

            // When both --state-out and --plot-eq are given, only --state-out is named in the
            // message.
            if (o.stateOutPath.isNotEmpty() || o.plotPath.isNotEmpty())
                return juce::String (o.stateOutPath.isNotEmpty() ? "--state-out" : "--plot-eq")
                    + " writes one file, but there are " + juce::String (o.inputPaths.size()) + " inputs";

            return {};
        }

        /** Options that undo what another one on the same line asked for, in the order the
            settings apply: program, state file, --set in the order given, --oversampling. */
        static juce::StringArray overrides (const RenderOptions& o)
        {
            juce::StringArray warnings;

            if (o.program.has_value() && o.stateInPath.isNotEmpty())
                warnings.add ("--program " + juce::String (*o.program) + " is applied first; the values in '"
                              + o.stateInPath + "' replace its values");

            std::set<juce::String> set;

            // Walks the settings from last to first, so the first time an id is met is its last
            // occurrence, the one whose value wins. The set then skips the earlier occurrences.
            for (auto s = o.settings.rbegin(); s != o.settings.rend(); ++s)
            {
                if (! set.insert (s->id).second)
                    continue;

                const auto first = std::find_if (o.settings.begin(), o.settings.end(), [&] (const auto& t)
                                                 { return t.id == s->id; });

                // Compares addresses: one warning per id, only when its first and last occurrences
                // differ. LowGain=1dB followed by LowGain=2dB gives a single warning naming 2dB.
                if (&*first != &*s)
                    warnings.add (s->id + " is set more than once; the last value (" + s->value.text + ") is used");
            }

            // By now the set holds every id given to --set, so this catches oversampling given
            // both through --set and through --oversampling.
            if (o.oversampling.has_value() && set.count ("oversampling") > 0)
                warnings.add ("--oversampling is applied last and replaces --set oversampling");

            return warnings;
        }

        template <typename TakeValue>
        juce::String takePath (TakeValue& takeValue, juce::String& path)
        {
            if (auto e = takeValue (path); e.isNotEmpty())
                return e;

            // Names the option without any inline value, so '--state-in=' is reported as
            // '--state-in'.
            return path.isEmpty() ? "option " + args[index].upToFirstOccurrenceOf ("=", false, false) + " needs a file name"
                                  : juce::String();
        }

        juce::String parseSetting (const juce::String& text, RenderOptions& o)
        {
            if (! text.containsChar ('='))
                return "--set takes ID=VALUE, not '" + text + "'";

            // The id is trimmed, but the value after the first '=' is passed to
            // ParameterValue::parse exactly as typed.
            const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valueText = text.fromFirstOccurrenceOf ("=", false, false);
            const auto* parameter = catalogue.find (id);

            if (parameter == nullptr)
                return "unknown parameter '" + id + "' in --set " + text + " (see --list-parameters)";

            RenderOptions::Setting setting { id, {} };

            if (auto parsed = ParameterValue::parse (valueText, setting.value); parsed.failed())
                return id + ": " + parsed.getErrorMessage();

            // Checks only that the kind and unit fit the parameter. The range is not checked here;
            // resolveParameterValue does that once given a sample rate.
            if (auto checked = checkParameterValue (*parameter, setting.value); checked.failed())
                return checked.getErrorMessage();

            // Settings are kept in the order they were typed.
            o.settings.push_back (setting);
            return {};
        }

        const juce::StringArray& args;
        const ParameterCatalogue& catalogue;
        int index = 0;
        std::set<juce::String> seen;
    };
}

// Audio is skipped only when there are no inputs, neither -o nor -O is given, and at least one of
// --plot-eq or --state-out is given.
bool RenderOptions::rendersAudio() const
{
    return ! inputPaths.isEmpty() || outputPath.isNotEmpty() || outputFolder.isNotEmpty()
        || (plotPath.isEmpty() && stateOutPath.isEmpty());
}

// The name is chosen in this order: -o; then -O with the input's name or velora-demo; then beside
// the input with '-velora' added; then velora-demo.wav in the working directory. For the input
// 'take1.flac' this gives 'take1-velora.wav' beside it, or 'DIR/take1.wav' with -O DIR.
juce::File RenderOptions::outputFile (const juce::File& workingDirectory, int index) const
{
    if (outputPath.isNotEmpty())
        return workingDirectory.getChildFile (outputPath);

    if (outputFolder.isNotEmpty())
    {
        // When there are inputs, index must be a valid position in inputPaths.
        const auto name = inputPaths.isEmpty() ? juce::String ("velora-demo")
                                               : workingDirectory.getChildFile (inputPaths[index]).getFileNameWithoutExtension();
        return workingDirectory.getChildFile (outputFolder).getChildFile (name + ".wav");
    }

    if (! inputPaths.isEmpty())
    {
        const auto input = workingDirectory.getChildFile (inputPaths[index]);
        return input.getSiblingFile (input.getFileNameWithoutExtension() + "-velora.wav");
    }

    return workingDirectory.getChildFile ("velora-demo.wav");
}

RenderOptionsParse parseRenderOptions (const juce::StringArray& arguments, const ParameterCatalogue& catalogue)
{
    return Parser (arguments, catalogue).run();
}

juce::String renderHelpText()
{
    return
        R"(usage: velora-render [INPUT...] [options]

Runs audio files (WAV, AIFF, FLAC or Ogg Vorbis; mono or stereo; 8 to 192 kHz)
through the Velora channel and writes a WAV file for each. Without INPUT it
renders a generated three-second stereo demo signal at 48000 Hz. Files are read
and written a block at a time, so a long session needs no more memory than a
short one.

  -o, --output FILE.wav   where to write the result (default: INPUT-velora.wav
                          beside the input, or velora-demo.wav for the demo)
  -O, --output-dir DIR    write every result into DIR as INPUT.wav (the input's
                          name with a .wav extension)
  -j, --jobs N            render N files at once, each with its own channel
                          (default: one per processor core)
  --bits 16|24|32f        output samples: 16- or 24-bit integer, or 32-bit float
                          (default 24)
  --dither tpdf|none      for 16 and 24 bits: add triangular dither of one step
                          before rounding to the nearest step (default tpdf),
                          or only round; --seed makes the dither repeatable
  --set ID=VALUE          set a parameter; repeatable, applied in the order given.
                          VALUE is a normalised number 0..1 (LowGain=0.75) or a
                          number with a unit, in the units of the value labels:
                          LowGain=+6dB, compRatio=4:1, LowFreq=80Hz,
                          HighFreq=12.5kHz, compAttack=10ms, gateRelease=0.5s,
                          MidQ=2.0Q, outputGain=-3dB (k is kHz, as the panel
                          prints it: HighFreq=2.5k). Switches take on/off,
                          true/false or 0/1. A physical value outside the
                          control's range is an error, never clamped; only a
                          value the label shows as the end (12.04dB shows as
                          12.0 dB) is taken as that end.
                          HighpassFreq and LowpassFreq follow their labels' own
                          scales, 30..300 Hz and 2.5..25 kHz, which are not the
                          filters' corner frequencies (10..200 Hz, 5..22 kHz).
                          compAttack and compRelease in ms depend on the sample
                          rate, as the panel's labels do. Outgain has no label;
                          it takes dB as 24*v - 12.
  --list-parameters       list the identifiers with their defaults and ranges
                          (the compressor times at INPUT's rate when one is
                          given, else at 48000 Hz)
  --state-in FILE.xml     load a stored plug-in document (PLUGINSETTINGS)
  --state-out FILE.xml    save the document after the settings are applied
  --program N             select program N (0..19): programs 0..2 hold the
                          defaults, 3..19 set every parameter to 0
  --block N               block size, 1..8192 (default 512)
  --oversampling on|off   the same as --set oversampling=on|off, applied last
                          (also true/false or 1/0)
  --seed N                seed the equaliser's colouring and the dither, so that
                          runs with the same seed and settings give identical
                          files (default: random, as in the plug-in)
  --accept-short-input    render a WAV or AIFF file that is shorter than its
                          header says (a cut or damaged file) as the samples it
                          holds; without it such a file is refused
  --plot-eq FILE.png      draw the equaliser's magnitude response for these
                          settings at the input's sample rate (48000 Hz without
                          an input)
  -h, --help              show this text

Settings apply in this order, wherever they stand on the line: --program, then
--state-in (its values replace the program's), then every --set in the order
given, then --oversampling. A warning says when one of them replaces another.

Audio is rendered when INPUT or -o is given, or when neither --plot-eq nor
--state-out is: "velora-render --plot-eq eq.png --set LowGain=+6dB" only draws.

A report of levels, overloads and gain reduction goes to stdout, a progress bar
to stderr when it is a terminal. On any error nothing is written, one line
starting with "velora-render: " goes to stderr, and the exit status is 2 for a
bad option or value or an output that would overwrite an input (or another
output), 1 for a file that cannot be read or written. Every output is written
to a hidden temporary file beside it and renamed into place when it is whole;
an interrupted run (Ctrl-C, SIGTERM) leaves nothing behind.

With several inputs each file is rendered on its own, several at once, and the
report has one line per file. A file that fails does not stop the others: it
leaves no output, its error goes to stderr, and the exit status is that of the
worst failure (1 or 2) when any file failed.

Samples of the input that are not finite numbers are rendered as silence and
counted in the report; audio whose output would hold any is not written.
)";
}
