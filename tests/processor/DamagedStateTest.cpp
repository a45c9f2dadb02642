// Stored blocks no project of ours holds, as a damaged project hands them over: nested
// far deeper than the XML reader's recursion can go, far larger than any state, or with
// entities that expand for ever. Each reader refuses them on a small stack and keeps
// what it had.

#include "common/DamagedDocuments.h"
#include "common/SmallStackThread.h"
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
    // The readers run on a thread with 512 KiB of stack, so one that recursed once per nesting
    // level of these documents would run out of it rather than pass.
    constexpr size_t smallStack = 512 * 1024;

    struct DamageCase
    {
        const char* name;
        // Builds the damaged text around the root element name that the reader under test expects,
        // so the root tag itself would be accepted.
        std::function<std::string (const char* root)> make;
    };

    // Makes gtest print the case name instead of the raw bytes of a struct that holds a
    // std::function.
    void PrintTo (const DamageCase& c, std::ostream* os) { *os << c.name; }

    const DamageCase damageCases[] = {
        { "HundredThousandDeep", [] (const char* root)
          { return testing_support::nestedDocument (root, 100000); } },
        { "MillionDeep", [] (const char* root)
          { return testing_support::nestedDocument (root, 1000000); } },
        { "HundredMegabytes", [] (const char* root)
          {
              auto s = testing_support::nestedDocument (root, 2);
              // Inserts 100 MiB of spaces before the last strlen(root) + 3 characters, the length
              // of a closing tag "</" + root + ">".
              s.insert (s.size() - std::strlen (root) - 3, (size_t) 100 * 1024 * 1024, ' ');
              return s;
          } },
        { "EntityThatNamesItself", [] (const char* root)
          {
              // Entity e expands to two copies of itself, so its expansion never ends.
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

class DamagedState : public ::testing::TestWithParam<DamageCase>
{};

TEST_P (DamagedState, ProcessorRefusesItAndKeepsItsState)
{
    VeloraAudioProcessor processor;
    // The program and the parameter are moved off their defaults, so a reset to defaults would
    // show up as a changed state.
    processor.setCurrentProgram (2);
    testing_support::setHostValue (processor, "LowGain", 0.8f);
    const auto before = stateOf (processor);
    const auto block = testing_support::storedBlock (GetParam().make ("PLUGINSETTINGS"));

    ASSERT_TRUE (testing_support::runOnSmallStack (smallStack, [&]
                                                   {
        // Both state setters receive the same damaged block; neither may change the program or the
        // parameters.
        processor.setStateInformation (block.getData(), (int) block.getSize());
        processor.setCurrentProgramStateInformation (block.getData(), (int) block.getSize()); }));

    EXPECT_EQ (stateOf (processor), before);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_P (DamagedState, CompressorEngineRefusesItAndKeepsItsState)
{
    compressor::CompressorFilter engine;
    // Moves the engine off its initial state, so any reset or partial load changes the bytes
    // compared below.
    engine.setParameter (0, 0.3f);
    const auto before = stateOf (engine);
    const auto block = testing_support::storedBlock (GetParam().make ("MYPLUGINSETTINGS"));

    ASSERT_TRUE (testing_support::runOnSmallStack (smallStack, [&]
                                                   { engine.setStateInformation (block.getData(), (int) block.getSize()); }));

    EXPECT_EQ (stateOf (engine), before);
}

INSTANTIATE_TEST_SUITE_P (Cases, DamagedState, ::testing::ValuesIn (damageCases),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

// The limits leave room: a state of ours with room to spare in size and depth still loads.
TEST (DamagedState, OwnStatesStillLoad)
{
    VeloraAudioProcessor source, target;
    testing_support::setHostValue (source, "MidGain", 0.25f);
    const auto block = stateOf (source);

    ASSERT_TRUE (testing_support::runOnSmallStack (smallStack, [&]
                                                   { target.setStateInformation (block.getData(), (int) block.getSize()); }));
    EXPECT_EQ (stateOf (target), block);
    // Our own state must be at least fifty times smaller than the size limit on stored documents.
    EXPECT_LT (block.getSize() * 50, (size_t) StoredText::maxDocumentBytes);
}
