/*
 * Hosts each peer suite's LV2 plug-ins as a chain of up to three stages and keeps one shared,
 * verified chain per suite for the benchmarks. The first getShared call for a suite runs load,
 * configure and check in that order, and caches either the chain or the error in a file-level
 * table. Later calls get the cached result without retrying. load finds, instantiates and prepares
 * each stage. configure sets parameters by name from the suite's table, then confirms they read
 * back. check plays test signals through each stage alone and through the whole chain. Every stage
 * check writes a line into report.
 */
#include "PeerChain.h"

#include <array>
#include <cmath>

namespace
{
    /** One hosted parameter, found by its name: the value is the text the parameter
        parses, a number in the port's own unit or the label of an enumeration. */
    struct PeerSetting
    {
        // An index into stages: it picks which hosted instance the name is looked up in.
        PeerChain::Stage stage;
        // Matched exactly against the parameter's name, cut to 100 characters, by findParameter. A
        // name that is not found makes configure fail.
        const char* name;
        // Turned into a value by the parameter's own getValueForText, then compared back as text
        // in checkSettingsHold. A value made only of digits, dots and minus signs is compared as a
        // number; anything else is compared as a label.
        const char* value;
        // Only printed after the reported value, in parentheses. An empty string adds nothing.
        const char* meaning;
    };

    // Settings close to the channel's own in every suite: gate open on the programme,
    // compressor at -28 dB and 4:1 working on every block, and the equaliser with a high-pass
    // at 80 Hz, a low-pass at 18 kHz, two shelves and four bells active.
    const PeerSetting lspSettings[] = {
        { PeerChain::gate, "Curve threshold", "0.01", "-40 dB, below the programme" },
        { PeerChain::gate, "Reduction", "0.0631", "-24 dB when closed" },
        { PeerChain::gate, "Attack", "5", "ms" },
        { PeerChain::gate, "Release", "150", "ms" },

        { PeerChain::compressor, "Attack threshold", "0.0398", "-28 dB" },
        { PeerChain::compressor, "Ratio", "4", "4:1" },
        { PeerChain::compressor, "Attack time", "10", "ms" },
        { PeerChain::compressor, "Release time", "100", "ms" },

        { PeerChain::equaliser, "Filter type 0", "Hi-pass", "" },
        { PeerChain::equaliser, "Frequency 0", "80", "Hz" },
        { PeerChain::equaliser, "Quality factor 0", "0.707", "" },
        { PeerChain::equaliser, "Filter type 1", "Lo-shelf", "" },
        { PeerChain::equaliser, "Frequency 1", "100", "Hz" },
        { PeerChain::equaliser, "Gain 1", "1.4125", "+3 dB" },
        { PeerChain::equaliser, "Quality factor 1", "0.707", "" },
        { PeerChain::equaliser, "Filter type 2", "Bell", "" },
        { PeerChain::equaliser, "Frequency 2", "250", "Hz" },
        { PeerChain::equaliser, "Gain 2", "0.7943", "-2 dB" },
        { PeerChain::equaliser, "Quality factor 2", "1.5", "" },
        { PeerChain::equaliser, "Filter type 3", "Bell", "" },
        { PeerChain::equaliser, "Frequency 3", "1000", "Hz" },
        { PeerChain::equaliser, "Gain 3", "1.2589", "+2 dB" },
        { PeerChain::equaliser, "Quality factor 3", "1", "" },
        { PeerChain::equaliser, "Filter type 4", "Bell", "" },
        { PeerChain::equaliser, "Frequency 4", "3500", "Hz" },
        { PeerChain::equaliser, "Gain 4", "0.7079", "-3 dB" },
        { PeerChain::equaliser, "Quality factor 4", "2", "" },
        { PeerChain::equaliser, "Filter type 5", "Bell", "" },
        { PeerChain::equaliser, "Frequency 5", "8000", "Hz" },
        { PeerChain::equaliser, "Gain 5", "1.2589", "+2 dB" },
        { PeerChain::equaliser, "Quality factor 5", "1.5", "" },
        { PeerChain::equaliser, "Filter type 6", "Hi-shelf", "" },
        { PeerChain::equaliser, "Frequency 6", "10000", "Hz" },
        { PeerChain::equaliser, "Gain 6", "1.2589", "+2 dB" },
        { PeerChain::equaliser, "Quality factor 6", "0.707", "" },
        { PeerChain::equaliser, "Filter type 7", "Lo-pass", "" },
        { PeerChain::equaliser, "Frequency 7", "18000", "Hz" },
        { PeerChain::equaliser, "Quality factor 7", "0.707", "" },
    };

    // x42's suite has no gate. Its compressor takes the ratio as a 0..1 control and makes up
    // the gain it takes.
    const PeerSetting x42Settings[] = {
        { PeerChain::compressor, "Threshold", "-28", "dB" },
        { PeerChain::compressor, "Ratio", "0.75", "" },
        { PeerChain::compressor, "Attack Time", "0.01", "s" },
        { PeerChain::compressor, "Release Time", "0.1", "s" },

        { PeerChain::equaliser, "Highpass", "1", "on" },
        { PeerChain::equaliser, "Highpass Frequency", "80", "Hz" },
        { PeerChain::equaliser, "HighPass Resonance", "0.7", "" },
        { PeerChain::equaliser, "Lowpass", "1", "on" },
        { PeerChain::equaliser, "Lowpass Frequency", "18000", "Hz" },
        { PeerChain::equaliser, "LowPass Resonance", "0.7", "" },
        { PeerChain::equaliser, "Lowshelf Frequency", "100", "Hz" },
        { PeerChain::equaliser, "Lowshelf Gain", "3", "dB" },
        { PeerChain::equaliser, "Frequency 1", "250", "Hz" },
        { PeerChain::equaliser, "Gain 1", "-2", "dB" },
        { PeerChain::equaliser, "Frequency 2", "1000", "Hz" },
        { PeerChain::equaliser, "Gain 2", "2", "dB" },
        { PeerChain::equaliser, "Frequency 3", "3500", "Hz" },
        { PeerChain::equaliser, "Gain 3", "-3", "dB" },
        { PeerChain::equaliser, "Frequency 4", "8000", "Hz" },
        { PeerChain::equaliser, "Gain 4", "2", "dB" },
        { PeerChain::equaliser, "Highshelf Frequency", "10000", "Hz" },
        { PeerChain::equaliser, "Highshelf Gain", "2", "dB" },
    };

    // Levels here are linear gains, as in the first table, not decibels as in the second.
    // checkSettingsHold accepts a read-back within 0.1 % of the value, or within 0.001 absolute
    // for values below 1.
    const PeerSetting calfSettings[] = {
        { PeerChain::gate, "Threshold", "0.01", "-40 dB, below the programme" },
        { PeerChain::gate, "Max Gain Reduction", "0.0631", "-24 dB when closed" },
        { PeerChain::gate, "Ratio", "20", "20:1 below the threshold" },
        { PeerChain::gate, "Attack", "5", "ms" },
        { PeerChain::gate, "Release", "150", "ms" },

        { PeerChain::compressor, "Threshold", "0.0398", "-28 dB" },
        { PeerChain::compressor, "Ratio", "4", "4:1" },
        { PeerChain::compressor, "Attack", "10", "ms" },
        { PeerChain::compressor, "Release", "100", "ms" },

        { PeerChain::equaliser, "HP Active", "ON", "" },
        { PeerChain::equaliser, "HP Freq", "80", "Hz" },
        { PeerChain::equaliser, "HP Mode", "12dB/oct", "" },
        { PeerChain::equaliser, "HP Q", "0.707", "" },
        { PeerChain::equaliser, "LP Active", "ON", "" },
        { PeerChain::equaliser, "LP Freq", "18000", "Hz" },
        { PeerChain::equaliser, "LP Mode", "12dB/oct", "" },
        { PeerChain::equaliser, "LP Q", "0.707", "" },
        { PeerChain::equaliser, "LS Active", "ON", "" },
        { PeerChain::equaliser, "Freq L", "100", "Hz" },
        { PeerChain::equaliser, "Level L", "1.4125", "+3 dB" },
        { PeerChain::equaliser, "F1 Active", "ON", "" },
        { PeerChain::equaliser, "Freq 1", "250", "Hz" },
        { PeerChain::equaliser, "Level 1", "0.7943", "-2 dB" },
        { PeerChain::equaliser, "Q 1", "1.5", "" },
        { PeerChain::equaliser, "F2 Active", "ON", "" },
        { PeerChain::equaliser, "Freq 2", "1000", "Hz" },
        { PeerChain::equaliser, "Level 2", "1.2589", "+2 dB" },
        { PeerChain::equaliser, "Q 2", "1", "" },
        { PeerChain::equaliser, "F3 Active", "ON", "" },
        { PeerChain::equaliser, "Freq 3", "3500", "Hz" },
        { PeerChain::equaliser, "Level 3", "0.7079", "-3 dB" },
        { PeerChain::equaliser, "Q 3", "2", "" },
        { PeerChain::equaliser, "F4 Active", "ON", "" },
        { PeerChain::equaliser, "Freq 4", "8000", "Hz" },
        { PeerChain::equaliser, "Level 4", "1.2589", "+2 dB" },
        { PeerChain::equaliser, "Q 4", "1.5", "" },
        { PeerChain::equaliser, "HS Active", "ON", "" },
        { PeerChain::equaliser, "Freq H", "10000", "Hz" },
        { PeerChain::equaliser, "Level H", "1.2589", "+2 dB" },
    };

    // Settings left at their defaults that the comparison depends on: printed so a reader
    // can see the filters run as IIR and nothing is bypassed.
    const std::pair<PeerChain::Stage, const char*> lspDefaults[] = {
        { PeerChain::equaliser, "Equalizer mode" },
        { PeerChain::equaliser, "Filter mode 0" },
        { PeerChain::equaliser, "Filter slope 0" },
        { PeerChain::equaliser, "Filter type 8" },
        { PeerChain::compressor, "Compression mode" },
        { PeerChain::compressor, "Makeup gain" },
    };

    // Defaults are read only for the report. A name the plug-in lacks is skipped rather than
    // failing configure.
    const std::pair<PeerChain::Stage, const char*> x42Defaults[] = {
        { PeerChain::compressor, "Enable" },
        { PeerChain::compressor, "Input Gain" },
        { PeerChain::equaliser, "Enable" },
        { PeerChain::equaliser, "Gain" },
    };

    // Same use as the other defaults tables: printed with "(default)" after the configured values.
    const std::pair<PeerChain::Stage, const char*> calfDefaults[] = {
        { PeerChain::compressor, "Makeup Gain" },
        { PeerChain::compressor, "Mix" },
        { PeerChain::equaliser, "Output Gain" },
    };

    // Lets one description field refer to tables of different lengths. The length comes from the
    // array's type, so it only binds to real arrays, never to pointers.
    template <typename T>
    struct Span
    {
        template <size_t n>
        Span (const T (&array)[n]) : first (array), count (n)
        {}

        // begin and end make the span usable in range-for loops, as configure and
        // checkSettingsHold use it.
        const T* begin() const { return first; }
        const T* end() const { return first + count; }

        const T* first;
        size_t count;
    };

    /** What a suite is made of: a URI per stage (null where it has none), its settings. */
    struct SuiteDescription
    {
        // Joined with chain by describe to label the suite.
        const char* name;
        const char* chain; // the stages, in words
        // Named in load's error when a plug-in is not found.
        const char* package;
        // Indexed by stage. A null entry leaves that stage unloaded, and process then skips it.
        const char* uris[PeerChain::numStages];
        // Indexed by stage, used only in error messages and report lines. It is empty where the
        // suite has no such stage.
        const char* shortNames[PeerChain::numStages];
        // Applied in table order by configure and checked in the same order by checkSettingsHold.
        Span<PeerSetting> settings;
        Span<std::pair<PeerChain::Stage, const char*>> defaults;
    };

    // Indexed by the suite value cast to size_t throughout, so the entry order decides which suite
    // each constant names.
    const SuiteDescription suites[PeerChain::numSuites] = {
        { "LSP", "gate > compressor > EQ x16", "lsp-plugins-lv2", { "http://lsp-plug.in/plugins/lv2/gate_stereo", "http://lsp-plug.in/plugins/lv2/compressor_stereo", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo" }, { "gate_stereo", "compressor_stereo", "para_equalizer_x16_stereo" }, lspSettings, lspDefaults },
        { "x42", "compressor > EQ", "x42-plugins", { nullptr, "http://gareus.org/oss/lv2/darc#stereo", "http://gareus.org/oss/lv2/fil4#stereo" }, { "", "darc#stereo", "fil4#stereo" }, x42Settings, x42Defaults },
        { "Calf", "gate > compressor > EQ x8", "calf-plugins", { "http://calf.sourceforge.net/plugins/Gate", "http://calf.sourceforge.net/plugins/Compressor", "http://calf.sourceforge.net/plugins/Equalizer8Band" }, { "Gate", "Compressor", "Equalizer8Band" }, calfSettings, calfDefaults },
    };

    // A linear search that returns the first parameter with that exact name, or null when none has
    // it.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // Callers that do not test for null rely on configure having already found every settings
        // name.
        for (auto* p : instance.getParameters())
            if (p->getName (100) == name)
                return p;

        return nullptr;
    }

    // The -200 dB floor turns a silent output into -200 instead of minus infinity, so the
    // threshold tests still compare finite numbers.
    float decibels (float ratio) { return juce::Decibels::gainToDecibels (ratio, -200.0f); }

    // One decimal place, as used in every report line and error message.
    juce::String dB (float value) { return juce::String (value, 1) + " dB"; }

    /** Plays a buffer through a process function in host-sized blocks, in place. */
    template <typename ProcessFunction>
    void playThrough (juce::AudioBuffer<float>& audio, ProcessFunction&& process)
    {
        // One MIDI buffer is reused and cleared after each block, so events a plug-in writes do
        // not reach the next block.
        juce::MidiBuffer midi;

        // The last block takes what remains. With 512-sample blocks, 48,000 samples give 93 full
        // blocks and a last one of 384.
        for (int start = 0; start < audio.getNumSamples(); start += PeerChain::blockSize)
        {
            const int length = juce::jmin (PeerChain::blockSize, audio.getNumSamples() - start);
            // This buffer refers to audio's own channel memory from start for length samples, so
            // the plug-in processes audio in place.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            process (block, midi);
            midi.clear();
        }
    }

    // A fresh stereo buffer of seconds times the sample rate, truncated, filled from the
    // programme.
    juce::AudioBuffer<float> programmeSeconds (ProgrammeMaterial& programme, double seconds)
    {
        juce::AudioBuffer<float> audio (2, (int) (seconds * PeerChain::sampleRate));
        programme.copyNextBlock (audio);
        return audio;
    }

    // The same sine on both channels, starting at zero phase. 6.283185307179586 is 2π.
    juce::AudioBuffer<float> sine (double frequency, float level, double seconds)
    {
        juce::AudioBuffer<float> audio (2, (int) (seconds * PeerChain::sampleRate));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, level * (float) std::sin (6.283185307179586 * frequency * i / PeerChain::sampleRate));

        return audio;
    }

    /** Output over input level on the second half, where the stage has settled. */
    float settledGain (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out)
    {
        // half rounds down. The ratio is 1 when the level is unchanged, and decibels then gives 0
        // dB.
        const int half = in.getNumSamples() / 2;
        return ProgrammeMaterial::rms (out, 0, half, half) / ProgrammeMaterial::rms (in, 0, half, half);
    }

    // Returns at the first NaN or infinity found in any channel.
    bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return false;

        return true;
    }

    // One per suite. tried makes the load a single attempt. error is kept so every caller gets the
    // same message. failedChecks separates a suite that loaded but misbehaved from one that is
    // absent.
    struct SharedChain
    {
        std::unique_ptr<PeerChain> chain;
        juce::String error;
        bool tried = false;
        bool failedChecks = false;
    };

    // File-level, so a chain lives until releaseShared resets it or the program exits.
    std::array<SharedChain, PeerChain::numSuites> shared;
}

// Returns null with the error when anything failed, and the chain with an empty error otherwise.
PeerChain* PeerChain::getShared (Suite suite, juce::String& error)
{
    auto& entry = shared[(size_t) suite];

    if (! entry.tried)
    {
        // Set before loading, so a failure is not retried on later calls.
        entry.tried = true;
        std::unique_ptr<PeerChain> chain (new PeerChain (suite));

        entry.error = chain->load();

        if (entry.error.isEmpty())
        {
            // configure and check run only once every stage has loaded, because both dereference
            // the loaded stages.
            entry.error = chain->configure();

            if (entry.error.isEmpty())
                entry.error = chain->check();

            // A load failure, such as a suite that is not installed, leaves failedChecks false.
            // Only a chain that loaded and then failed makes main exit with status 2.
            entry.failedChecks = entry.error.isNotEmpty();
        }

        // A chain that fails is destroyed when this scope ends, so only a fully verified chain is
        // ever handed out.
        if (entry.error.isEmpty())
            entry.chain = std::move (chain);
    }

    error = entry.error;
    return entry.chain.get();
}

// True if any suite's chain loaded but then failed configure or check.
bool PeerChain::failedChecks() noexcept
{
    for (const auto& entry : shared)
        if (entry.failedChecks)
            return true;

    return false;
}

// tried stays set, so a later getShared does not load the suite again.
void PeerChain::releaseShared()
{
    for (auto& entry : shared)
        entry.chain.reset();
}

// The suite's name, a space, then the description of its stages.
juce::String PeerChain::describe (Suite suite)
{
    return juce::String (suites[(size_t) suite].name) + " " + suites[(size_t) suite].chain;
}

PeerChain::~PeerChain()
{
    // The instances before the format that owns their LV2 world.
    for (auto& stage : stages)
        stage.reset();
}

// Stages run in array order on the same block in place, and empty slots are skipped.
void PeerChain::process (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    for (auto& stage : stages)
        if (stage != nullptr)
            stage->processBlock (block, midi);
}

// Runs one stage alone; used by the single-stage benchmarks and by the checks.
void PeerChain::process (Stage stage, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    stages[(size_t) stage]->processBlock (block, midi);
}

// Returns the first error. Stages loaded before it stay set, but getShared then discards the whole
// chain.
juce::String PeerChain::load()
{
    const auto& d = suites[(size_t) suite];

    for (int s = 0; s < numStages; ++s)
    {
        // A suite without this stage leaves its slot null.
        if (d.uris[s] == nullptr)
            continue;

        const juce::String uri = d.uris[s];
        juce::OwnedArray<juce::PluginDescription> types;
        // The LV2 format takes the URI in place of a file path.
        format.findAllTypesForFile (types, uri);

        // JUCE's LV2 host knows plug-ins only by URI, from the folders it has been shown;
        // it reads the standard ones when created, so a second scan is only a fallback.
        if (types.isEmpty())
        {
            // A recursive, synchronous scan of the default folders, followed by a second lookup.
            format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false);
            format.findAllTypesForFile (types, uri);
        }

        if (types.isEmpty())
            return "peer plug-in " + uri + " not found in " + format.getDefaultLocationsToSearch().toString()
                + " (install the Debian package " + d.package + ")";

        juce::String error;
        // When the URI yields several descriptions, the first is used.
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            return "peer plug-in " + uri + " could not be instantiated: " + error;

        // process feeds every stage the same stereo block, so each stage must take and give
        // exactly two channels.
        if (instance->getTotalNumInputChannels() != 2 || instance->getTotalNumOutputChannels() != 2)
            return "peer plug-in " + uri + " is not stereo in and out";

        // Prepared before any setting: JUCE's LV2 host re-creates the plug-in here and
        // restores the plug-in's own saved state, which knows nothing of values set since
        // its last run.
        instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);

        // The slot is filled only after all the checks above pass.
        stages[(size_t) s] = std::move (instance);
    }

    return {};
}

// Every value is set first, then all of them are verified, and only then are the report lines
// built, so the report shows values already confirmed.
juce::String PeerChain::configure()
{
    const auto& d = suites[(size_t) suite];

    for (const auto& setting : d.settings)
    {
        // The tables name only stages their suite loads, so this slot is filled.
        auto& instance = *stages[(size_t) setting.stage];
        auto* parameter = findParameter (instance, setting.name);

        if (parameter == nullptr)
            return juce::String ("peer ") + d.shortNames[setting.stage] + " has no parameter named \"" + setting.name + "\"";

        // The text goes through the parameter's own parsing to a normalised value.
        parameter->setValueNotifyingHost (parameter->getValueForText (setting.value));
    }

    if (auto problem = checkSettingsHold(); problem.isNotEmpty())
        return problem;

    // Reads each value back as the plug-in shows it, two spaces in, with its meaning if any.
    for (const auto& setting : d.settings)
        report.add (juce::String ("  ") + d.shortNames[setting.stage] + ": " + setting.name + " = "
                    + findParameter (*stages[(size_t) setting.stage], setting.name)->getCurrentValueAsText()
                    + (juce::String (setting.meaning).isNotEmpty() ? juce::String (" (") + setting.meaning + ")" : juce::String()));

    // Each default is printed as read, after the configured values.
    for (const auto& [stage, name] : d.defaults)
        if (auto* parameter = findParameter (*stages[(size_t) stage], name))
            report.add (juce::String ("  ") + d.shortNames[stage] + ": " + name + " = " + parameter->getCurrentValueAsText() + " (default)");

    return {};
}

// Returns the first setting that does not read back as set, or the first bypassed stage.
juce::String PeerChain::checkSettingsHold()
{
    // A number must read back as the value asked for (within the float normalisation),
    // an enumeration as its label.
    const auto& d = suites[(size_t) suite];

    for (const auto& setting : d.settings)
    {
        auto shown = findParameter (*stages[(size_t) setting.stage], setting.name)->getCurrentValueAsText();

        // The LV2 host shows a toggle, set as 1 or 0, as On or Off.
        if (shown == "On" || shown == "Off")
            shown = shown == "On" ? "1" : "0";

        const auto wanted = juce::String (setting.value);
        // "Hi-pass" and "12dB/oct" contain letters, so they are compared as labels. For "80" read
        // back as "80.0", the difference of 0 is within the tolerance of 0.08.
        const bool isNumber = wanted.containsOnly ("0123456789.-");
        const bool holds = isNumber ? std::abs (shown.getDoubleValue() - wanted.getDoubleValue()) <= 1.0e-3 * juce::jmax (1.0, std::abs (wanted.getDoubleValue()))
                                    : shown == wanted;

        if (! holds)
            return juce::String ("peer ") + d.shortNames[setting.stage] + ": \"" + setting.name + "\" was set to " + wanted
                + " but reads " + shown;
    }

    // A bypass parameter at 0.5 or above in its normalised range counts as bypassed.
    for (int s = 0; s < numStages; ++s)
        if (stages[(size_t) s] != nullptr)
            if (auto* bypass = stages[(size_t) s]->getBypassParameter(); bypass != nullptr && bypass->getValue() >= 0.5f)
                return juce::String ("peer ") + d.shortNames[s] + " is bypassed";

    return {};
}

juce::String PeerChain::check()
{
    ProgrammeMaterial programme (sampleRate, 2.0);

    // The gate check runs only for suites that loaded a gate.
    const auto gateProblem = stages[gate] != nullptr ? checkGate (programme) : juce::String();

    // Every check in the braced list runs, left to right, before any result is looked at. Each
    // draws the next programme audio, and the first problem found is reported.
    for (auto problem : { gateProblem, checkCompressor (programme), checkEqualiser (programme) })
        if (problem.isNotEmpty())
            return "peer check failed: " + problem;

    auto audio = programmeSeconds (programme, 1.0);
    // One second through the whole chain at the benchmark's block size.
    playThrough (audio, [this] (auto& block, auto& midi)
                 { process (block, midi); });

    if (! allFinite (audio))
        return "peer check failed: the chain's output is not finite";

    // Nothing along the way (activation, the first runs) may have put a port back.
    if (auto problem = checkSettingsHold(); problem.isNotEmpty())
        return "peer check failed: " + problem;

    return {};
}

// Fails when a -60 dBFS sine comes out above -10 dB, or when the programme's gain is off by more
// than 1 dB either way. For example, a gate closing to -24 dB passes.
juce::String PeerChain::checkGate (ProgrammeMaterial& programme)
{
    auto quiet = sine (1000.0, juce::Decibels::decibelsToGain (-60.0f), 1.0);
    // A copy of the input is taken before processing overwrites the buffer in place.
    const auto quietIn = quiet;
    playThrough (quiet, [this] (auto& block, auto& midi)
                 { process (gate, block, midi); });
    const float closed = decibels (settledGain (quietIn, quiet));

    auto audio = programmeSeconds (programme, 1.0);
    const auto in = audio;
    playThrough (audio, [this] (auto& block, auto& midi)
                 { process (gate, block, midi); });
    const float open = decibels (settledGain (in, audio));

    report.add ("  check: gate alone, -60 dBFS sine " + dB (closed) + ", programme " + dB (open));

    if (closed > -10.0f)
        return juce::String (suites[(size_t) suite].shortNames[gate]) + " does not close on a -60 dBFS sine (gain " + dB (closed) + ")";

    if (std::abs (open) > 1.0f)
        return juce::String (suites[(size_t) suite].shortNames[gate]) + " does not pass the programme (gain " + dB (open) + ")";

    return {};
}

// step is 20 plus the loud gain minus the quiet gain. Without compression both gains are 0 and
// step is 20, which fails. Gains of -6 and -1 dB give 15, and 0 and +4 dB with makeup give 16;
// both pass.
juce::String PeerChain::checkCompressor (ProgrammeMaterial& programme)
{
    // The programme, then the same 20 dB quieter: a compressor working on it narrows the
    // step, whether or not it makes up the gain it takes (x42's does).
    auto audio = programmeSeconds (programme, 2.0);
    auto quiet = audio;
    // 0.1 is -20 dB.
    quiet.applyGain (0.1f);
    const auto in = audio;
    const auto quietIn = quiet;

    const auto compress = [this] (auto& block, auto& midi)
    { process (compressor, block, midi); };

    // One instance processes the loud audio and then the quiet, so its state carries over.
    // settledGain measures only the second half of each.
    playThrough (audio, compress);
    playThrough (quiet, compress);
    const float gain = decibels (settledGain (in, audio));
    const float quietGain = decibels (settledGain (quietIn, quiet));
    const float step = 20.0f + gain - quietGain;

    report.add ("  check: compressor alone, programme " + dB (gain) + ", 20 dB quieter " + dB (quietGain)
                + ": the 20 dB step comes out as " + dB (step));

    if (step > 17.0f)
        return juce::String (suites[(size_t) suite].shortNames[compressor]) + " narrows a 20 dB step of the -12 dBFS programme by less than 3 dB (to "
            + dB (step) + ")";

    return {};
}

juce::String PeerChain::checkEqualiser (ProgrammeMaterial& programme)
{
    // Each sine is half a second at -12 dBFS, and the gain is measured on its settled second half.
    auto equaliserGainAt = [this] (double frequency)
    {
        auto audio = sine (frequency, juce::Decibels::decibelsToGain (-12.0f), 0.5);
        const auto in = audio;
        playThrough (audio, [this] (auto& block, auto& midi)
                     { process (equaliser, block, midi); });
        return decibels (settledGain (in, audio));
    };

    // 40 Hz lies below the 80 Hz high-pass, 1 kHz sits on a boosted bell, and 20 kHz lies above
    // the 18 kHz low-pass.
    const float at40 = equaliserGainAt (40.0), at1k = equaliserGainAt (1000.0), at20k = equaliserGainAt (20000.0);

    auto audio = programmeSeconds (programme, 1.0);
    // This copy keeps the unprocessed input. Subtracting the output from it leaves the input minus
    // the output.
    auto difference = audio;
    playThrough (audio, [this] (auto& block, auto& midi)
                 { process (equaliser, block, midi); });

    for (int ch = 0; ch < 2; ++ch)
        difference.addFrom (ch, 0, audio, ch, 0, audio.getNumSamples(), -1.0f);

    // The difference is measured relative to the processed output. A difference of 1 % of the
    // output gives -40 dB, which counts as unchanged.
    const float changed = decibels (settledGain (audio, difference));

    report.add ("  check: equaliser alone, sine at 40 Hz " + dB (at40) + ", 1 kHz " + dB (at1k) + ", 20 kHz " + dB (at20k)
                + "; programme changed by " + dB (changed) + " relative");

    // Written negated so that a NaN gain also fails.
    if (! (at40 < -3.0f && at1k > 0.5f && at20k < -3.0f))
        return juce::String (suites[(size_t) suite].shortNames[equaliser]) + " does not shape the response as set (40 Hz " + dB (at40) + ", 1 kHz " + dB (at1k)
            + ", 20 kHz " + dB (at20k) + ")";

    if (changed < -30.0f)
        return juce::String (suites[(size_t) suite].shortNames[equaliser]) + " leaves the programme unchanged";

    return {};
}
