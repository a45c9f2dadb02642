#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The files one run writes, all or nothing: each goes into a temporary sibling first
    and is renamed over its target only when every one of them was written. */
class OutputFiles final
{
public:
    using Writer = std::function<juce::Result (const juce::File& temporaryFile)>;

    void add (const juce::File& target, Writer writer);

    /** Before any work: no output is one of the inputs or another output, by any path
        (".", "..", symbolic or hard links). A failure here is a mistake on the command
        line, not a file fault. */
    juce::Result checkDistinct (const std::vector<juce::File>& inputs) const;

    /** Before any work: every target's folder exists and is writable and no target is a
        folder. */
    juce::Result checkTargets() const;

    juce::Result commit();

private:
    struct Pending
    {
        juce::File target;
        Writer writer;
    };

    std::vector<Pending> pending;
};
