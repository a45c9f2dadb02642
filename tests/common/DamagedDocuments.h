#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testing_support
{
    /** A document whose root holds elements nested to this depth in all (the root counts),
        made at run time so that nothing large is kept in the repository. */
    inline std::string nestedDocument (const std::string& root, int depth)
    {
        std::string s = "<" + root + " currentProgram=\"1\">";
        s.reserve ((size_t) depth * 7 + 64);

        for (int i = 1; i < depth; ++i)
            s += "<a>";

        for (int i = 1; i < depth; ++i)
            s += "</a>";

        return s + "</" + root + ">";
    }

    /** The text laid out as the framework's copyXmlToBinary lays out a stored block. */
    inline juce::MemoryBlock storedBlock (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size() + 1);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return block;
    }
}
