#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A strip for the standalone window that says no audio device is open and offers the
    device settings. It shows itself while the device manager has no device and hides as
    soon as one opens, so a user who never looks at a terminal still learns why there is
    no sound.
*/
class NoAudioDeviceNotice final : public juce::Component,
                                  private juce::ChangeListener
{
public:
    static constexpr int height = 44;
    static constexpr const char* message = "No audio device could be opened: Velora runs without audio.";

    NoAudioDeviceNotice (juce::AudioDeviceManager& deviceManager, std::function<void()> showDeviceSettings);
    ~NoAudioDeviceNotice() override;

    /** Called after the notice shows or hides, so its owner can make room for it. */
    std::function<void()> onVisibilityChange;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void update();

    juce::AudioDeviceManager& devices;
    juce::Label text;
    juce::TextButton settingsButton { "Audio settings..." };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoAudioDeviceNotice)
};
