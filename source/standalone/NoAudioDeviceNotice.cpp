/*
 * Shows a yellow strip with a message and a settings button while the device manager has no
 * current audio device. The constructor sets the first visibility and subscribes to the manager's
 * change broadcasts. Each broadcast runs update, which shows or hides the strip and calls
 * onVisibilityChange only when that state changes.
 */
#include "NoAudioDeviceNotice.h"

NoAudioDeviceNotice::NoAudioDeviceNotice (juce::AudioDeviceManager& deviceManager, std::function<void()> showDeviceSettings)
    : devices (deviceManager)
{
    text.setText (message, juce::dontSendNotification);
    text.setFont (juce::Font (13.0f));
    text.setColour (juce::Label::textColourId, juce::Colours::black);
    text.setJustificationType (juce::Justification::centredLeft);
    text.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (text);

    settingsButton.onClick = std::move (showDeviceSettings);
    addAndMakeVisible (settingsButton);

    setOpaque (true);
    devices.addChangeListener (this);
    setVisible (devices.getCurrentAudioDevice() == nullptr);
}

NoAudioDeviceNotice::~NoAudioDeviceNotice()
{
    devices.removeChangeListener (this);
}

void NoAudioDeviceNotice::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::lightgoldenrodyellow);
    g.setColour (juce::Colours::darkgoldenrod);
    g.fillRect (getLocalBounds().removeFromTop (1));
}

void NoAudioDeviceNotice::resized()
{
    auto area = getLocalBounds().reduced (6, 4);
    // At the window's 44-pixel height the reduced area is 36 high, so the 24-high button keeps 6
    // pixels above and below.
    settingsButton.setBounds (area.removeFromRight (110).withSizeKeepingCentre (110, 24));
    area.removeFromRight (6);
    text.setBounds (area);
}

void NoAudioDeviceNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    update();
}

void NoAudioDeviceNotice::update()
{
    const bool shouldShow = devices.getCurrentAudioDevice() == nullptr;

    if (shouldShow == isVisible())
        return;

    setVisible (shouldShow);

    if (onVisibilityChange != nullptr)
        onVisibilityChange();
}
