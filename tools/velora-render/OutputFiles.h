#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The files one run writes, all or nothing: each goes into a temporary sibling first
    and is renamed over its target only when every one of them was written. A temporary
    is removed when the run fails, and by InterruptCleanup when it is interrupted. */
class OutputFiles final
{
public:
    using Writer = std::function<juce::Result (const juce::File& temporaryFile)>;

    OutputFiles() = default;
    ~OutputFiles();

    /** A file written by its writer at commit(). */
    void add (const juce::File& target, Writer writer);

    /** A file the caller writes itself, block by block, into getTemporaryFile (index)
        between begin() and commit(); returns the index. */
    size_t addStreamed (const juce::File& target);

    /** Before any work: no output is one of the inputs or another output, by any path
        (".", "..", symbolic or hard links). A failure here is a mistake on the command
        line, not a file fault. */
    juce::Result checkDistinct (const std::vector<juce::File>& inputs) const;

    /** Before any work: every target's folder exists and is writable and no target is a
        folder. */
    juce::Result checkTargets() const;

    /** Names the temporaries, after the checks and before anything is written. */
    void begin();

    juce::File getTemporaryFile (size_t index) const;

    /** Writes the remaining files, then renames every temporary over its target; a
        replaced file keeps its permissions. */
    juce::Result commit();

private:
    struct Pending
    {
        juce::File target;
        Writer writer; ///< empty for a streamed file
        std::unique_ptr<juce::TemporaryFile> temporary;
        int cleanupSlot = -1;
    };

    void forget (Pending&);

    std::vector<Pending> pending;

    JUCE_DECLARE_NON_COPYABLE (OutputFiles)
};
