/*
 * Checks the notice the standalone shows when no audio device is open. It uses a device manager
 * fed by a fake device type whose one device opens without hardware and can be made to vanish. The
 * test drives the manager through three states: none open, open, then unplugged. After each state
 * it runs the message loop, because the notice learns of changes asynchronously. It counts both
 * the settings callback and onVisibilityChange, so each state change must toggle visibility
 * exactly once.
 */
#include "standalone/NoAudioDeviceNotice.h"

#include <gtest/gtest.h>

namespace
{
    /** A device that opens without hardware and runs no callbacks. */
    struct SilentDevice final : juce::AudioIODevice
    {
        SilentDevice() : juce::AudioIODevice ("Silent", "Test") {}

        juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
        int getDefaultBufferSize() override { return 512; }

        // Returns an empty string, which the device manager takes as success, so any setup naming
        // this device opens it.
        juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
        {
            isOpenNow = true;
            return {};
        }

        void close() override { isOpenNow = false; }
        bool isOpen() override { return isOpenNow; }
        void start (juce::AudioIODeviceCallback*) override {}
        void stop() override {}
        bool isPlaying() override { return false; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 512; }
        double getCurrentSampleRate() override { return 48000.0; }
        int getCurrentBitDepth() override { return 32; }
        // A channel bit mask: 3 sets bits 0 and 1, the two outputs named above.
        juce::BigInteger getActiveOutputChannels() const override { return 3; }
        juce::BigInteger getActiveInputChannels() const override { return 0; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }

        bool isOpenNow = false;
    };

    struct SilentDeviceType final : juce::AudioIODeviceType
    {
        SilentDeviceType() : juce::AudioIODeviceType ("Silent") {}

        /** The device goes away, as when a USB interface is unplugged or JACK stops. */
        void unplug()
        {
            // Cleared before the listeners are called, so a rescan they start already sees no
            // device names.
            present = false;
            callDeviceChangeListeners();
        }

        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool wantInputNames) const override
        {
            // Input names are always empty. Output names list the one device only while present,
            // so after an unplug the manager finds nothing to keep open.
            return wantInputNames || ! present ? juce::StringArray() : juce::StringArray ("Silent");
        }
        int getDefaultDeviceIndex (bool) const override { return 0; }
        int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override { return d != nullptr && ! asInput ? 0 : -1; }
        bool hasSeparateInputsAndOutputs() const override { return true; }

        // Gives nullptr once unplugged or for any other name; a device it returns is owned by the
        // caller.
        juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
        {
            return present && outputName == "Silent" ? new SilentDevice() : nullptr;
        }

        bool present = true;
    };
}

// The standalone says in its window, not only on a terminal, that it has no sound, and
// stops saying it once a device opens, and says it again when the device goes away.
TEST (NoAudioDeviceNotice, ShowsExactlyWhileNoDeviceIsOpen)
{
    juce::AudioDeviceManager devices;
    // The raw pointer stays usable after ownership passes to devices, which lives until the end of
    // the test.
    auto* silentType = new SilentDeviceType();
    devices.addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (silentType));

    int settingsShown = 0, visibilityChanges = 0;
    // Declared after devices, so it is destroyed first while the manager it was built from still
    // exists.
    NoAudioDeviceNotice notice (devices, [&]
                                { ++settingsShown; });
    notice.onVisibilityChange = [&]
    { ++visibilityChanges; };
    notice.setSize (358, NoAudioDeviceNotice::height);

    EXPECT_TRUE (notice.isVisible());

    // The message is what a user reads; the button leads to the device settings.
    auto* label = dynamic_cast<juce::Label*> (notice.getChildComponent (0));
    auto* button = dynamic_cast<juce::Button*> (notice.getChildComponent (1));
    // These asserts rely on child order: the label first and the button second.
    ASSERT_NE (label, nullptr);
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (label->getText().startsWith ("No audio device could be opened"));
    EXPECT_TRUE (notice.getLocalBounds().contains (label->getBounds()));
    EXPECT_TRUE (notice.getLocalBounds().contains (button->getBounds()));
    // triggerClick posts the click as a message, so the callback only runs once the dispatch loop
    // below turns.
    button->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (settingsShown, 1);

    // Change messages arrive asynchronously, as from a real device manager.
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "Silent";
    // The fake type must be current before a setup naming its device can find it.
    devices.setCurrentAudioDeviceType ("Silent", false);
    // An empty error string means the open succeeded; the true argument treats the device as the
    // chosen one.
    ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), juce::String());
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (notice.isVisible());
    // Exactly one change: opening hides the notice once and nothing toggles it back.
    EXPECT_EQ (visibilityChanges, 1);

    // The device disappears and the type's listeners are told; the test expects the manager to
    // lose its device and the notice to show again.
    silentType->unplug();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (notice.isVisible());
    // Two changes in all: one hide and one show.
    EXPECT_EQ (visibilityChanges, 2);
}
