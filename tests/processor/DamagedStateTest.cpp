// Stored blocks no project of ours holds, as a damaged project hands them over: nested
// far deeper than the XML reader's recursion can go, far larger than any state, or with
// entities that expand for ever. Each reader refuses them on a small stack and keeps
// what it had.

#include "../common/SmallStackThread.h"
#include "ProcessorTestSupport.h"

#include "common/StoredText.h"
#include "compressor/CompressorFilter.h"
#include "processor/VeloraAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    constexpr size_t smallStack = 512 * 1024;

    std::string nestedDocument (const char* root, int depth)
    {
        std::string s = std::string ("<") + root + " currentProgram=\"1\">";
        s.reserve ((size_t) depth * 7 + 64);

        for (int i = 1; i < depth; ++i)
            s += "<a>";

        for (int i = 1; i < depth; ++i)
            s += "</a>";

        return s + "</" + root + ">";
    }

    /** The text laid out as the framework's copyXmlToBinary lays out a stored block. */
    juce::MemoryBlock storedBlock (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size() + 1);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return block;
    }

    struct DamageCase
    {
        const char* name;
        std::function<std::string (const char* root)> make;
    };

    void PrintTo (const DamageCase& c, std::ostream* os)   { *os << c.name; }

    const DamageCase damageCases[] = {
        { "HundredThousandDeep", [] (const char* root) { return nestedDocument (root, 100000); } },
        { "MillionDeep",         [] (const char* root) { return nestedDocument (root, 1000000); } },
        { "HundredMegabytes",    [] (const char* root)
                                 {
                                     auto s = nestedDocument (root, 2);
                                     s.insert (s.size() - std::strlen (root) - 3, (size_t) 100 * 1024 * 1024, ' ');
                                     return s;
                                 } },
        { "EntityThatNamesItself", [] (const char* root)
                                 {
                                     return std::string ("<!DOCTYPE ") + root + " [<!ENTITY e \"&e;&e;\">]><" + root + ">&e;</" + root + ">";
                                 } },
    };

    juce::MemoryBlock stateOf (juce::AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
}

class DamagedState : public ::testing::TestWithParam<DamageCase> {};

TEST_P (DamagedState, ProcessorRefusesItAndKeepsItsState)
{
    VeloraAudioProcessor processor;
    processor.setCurrentProgram (2);
    testing_support::setHostValue (processor, "LowGain", 0.8f);
    const auto before = stateOf (processor);
    const auto block = storedBlock (GetParam().make ("PLUGINSETTINGS"));

    ASSERT_TRUE (testing_support::runOnSmallStack (smallStack, [&]
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        processor.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
    }));

    EXPECT_EQ (stateOf (processor), before);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_P (DamagedState, CompressorEngineRefusesItAndKeepsItsState)
{
    compressor::CompressorFilter engine;
    engine.setParameter (0, 0.3f);
    const auto before = stateOf (engine);
    const auto block = storedBlock (GetParam().make ("MYPLUGINSETTINGS"));

    ASSERT_TRUE (testing_support::runOnSmallStack (smallStack, [&]
    {
        engine.setStateInformation (block.getData(), (int) block.getSize());
    }));

    EXPECT_EQ (stateOf (engine), before);
}

INSTANTIATE_TEST_SUITE_P (Cases, DamagedState, ::testing::ValuesIn (damageCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The limits leave room: a state of ours with room to spare in size and depth still loads.
TEST (DamagedState, OwnStatesStillLoad)
{
    VeloraAudioProcessor source, target;
    testing_support::setHostValue (source, "MidGain", 0.25f);
    const auto block = stateOf (source);

    ASSERT_TRUE (testing_support::runOnSmallStack (smallStack, [&] { target.setStateInformation (block.getData(), (int) block.getSize()); }));
    EXPECT_EQ (stateOf (target), block);
    EXPECT_LT (block.getSize() * 50, (size_t) StoredText::maxDocumentBytes);
}
