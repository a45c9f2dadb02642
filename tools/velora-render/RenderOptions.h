#pragma once

#include "ParameterCatalogue.h"
#include "ParameterValue.h"
#include "SampleQuantiser.h"

#include <optional>
#include <vector>

/** What one velora-render call asks for, as parsed from its command line. Nothing here
    touches a file: the parser only checks the form of every argument. */
struct RenderOptions
{
    enum class SampleFormat
    {
        int16,
        int24,
        float32
    };

    struct Setting
    {
        juce::String id;
        ParameterValue value;
    };

    static constexpr int defaultBlockSize = 512;
    static constexpr int maximumBlockSize = 8192;

    static constexpr int maximumJobs = 64;

    juce::StringArray inputPaths; ///< none: the generated demo signal
    juce::String outputPath;      ///< empty: the default name
    juce::String outputFolder;    ///< -O: every output goes here, named after its input
    int jobs = 0;                 ///< files rendered at once; 0: one per core
    SampleQuantiser::Dither dither = SampleQuantiser::Dither::tpdf;
    SampleFormat sampleFormat = SampleFormat::int24;
    std::vector<Setting> settings; ///< in command-line order
    juce::String stateInPath, stateOutPath, plotPath;
    std::optional<int> program;
    int blockSize = defaultBlockSize;
    std::optional<bool> oversampling;
    std::optional<juce::int64> seed;
    bool acceptShortInput = false; ///< render a file cut short as the samples it holds
    bool showHelp = false;
    bool listParameters = false;

    /** Audio is rendered for an input or an explicit output, or when nothing else
        (a plot, a saved state) was asked for. */
    bool rendersAudio() const;

    /** The output file of input number index: -o, else FOLDER/INPUT.wav for -O, else
        INPUT-velora.wav beside the input, else velora-demo.wav. */
    juce::File outputFile (const juce::File& workingDirectory, int index = 0) const;

    int bitsPerSample() const noexcept { return sampleFormat == SampleFormat::int16 ? 16 : sampleFormat == SampleFormat::int24 ? 24
                                                                                                                               : 32; }
};

struct RenderOptionsParse
{
    RenderOptions options;
    juce::String error;         ///< empty when the arguments were understood
    juce::StringArray warnings; ///< options that override others given with them

    bool ok() const noexcept { return error.isEmpty(); }
};

/** Parses the arguments after the program name. */
RenderOptionsParse parseRenderOptions (const juce::StringArray& arguments, const ParameterCatalogue& catalogue);

/** The --help text. */
juce::String renderHelpText();
