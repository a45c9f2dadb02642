// The standalone application: JUCE's plug-in window, plus a clear word when no audio
// device can be opened and a clean exit on SIGINT/SIGTERM (service managers, scripts
// and terminals stop it that way).

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "common/StoredText.h"
#include "standalone/NoAudioDeviceNotice.h"

#include <csignal>
#include <iostream>

namespace
{
    std::atomic<bool> quitRequested { false };

    // The manual page lists the same options; a test compares the two.
    const char* const helpText =
        R"(usage: velora [options]

Runs the Velora channel strip as an application of its own: audio from the chosen
input device goes through the channel to the chosen output device, with the
plug-in's window as its face. Devices (JACK or ALSA) are chosen under Options >
Audio/MIDI Settings; the choice and the last settings are kept in
~/.config/Velora.settings.

  -h, --help    show this text
  --version     print the version

Without an audio device it starts all the same and says so on stderr. It saves
its settings and exits on Ctrl-C or SIGTERM. Set VELORA_RANDOM_SEED to an
integer to make the equaliser's faint random colouring repeat run after run.
)";

    extern "C" void requestQuit (int)
    {
        quitRequested = true;
    }
}

/** JUCE's window, with room below the editor for the notice about a missing audio device. */
class VeloraStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    VeloraStandaloneWindow (const juce::String& title, juce::PropertySet* settings)
        : juce::StandaloneFilterWindow (title,
                                        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                        settings, false),
          notice (getDeviceManager(), [this]
                  { pluginHolder->showAudioSettingsDialog(); })
    {
        Component::addChildComponent (notice);
        notice.onVisibilityChange = [this]
        { fitToContent(); };
        fitToContent();
    }

    juce::BorderSize<int> getContentComponentBorder() override
    {
        auto border = juce::StandaloneFilterWindow::getContentComponentBorder();

        if (notice.isVisible())
            border.setBottom (border.getBottom() + NoAudioDeviceNotice::height);

        return border;
    }

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();

        if (auto* content = getContentComponent())
            notice.setBounds (content->getX(), content->getBottom(), content->getWidth(), NoAudioDeviceNotice::height);
    }

private:
    void fitToContent()
    {
        if (auto* content = getContentComponent())
            setContentComponentSize (content->getWidth(), content->getHeight());

        resized();
    }

    NoAudioDeviceNotice notice;
};

class VeloraStandaloneApp final : public juce::JUCEApplication,
                                  private juce::Timer
{
public:
    VeloraStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
        settingsFile = options.getDefaultFile();
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Answered before any window or audio device is opened, so they work on a terminal
        // without a display.
        const auto args = getCommandLineParameterArray();

        if (args.contains ("-h") || args.contains ("--help"))
        {
            std::cout << helpText;
            quit();
            return;
        }

        if (args.contains ("--version"))
        {
            std::cout << "velora " << JucePlugin_VersionString << "\n";
            quit();
            return;
        }

        for (const auto& arg : args)
        {
            if (arg.isNotEmpty())
            {
                std::cerr << "velora: unknown argument '" << arg << "' (see --help)\n";
                setApplicationReturnValue (2);
                quit();
                return;
            }
        }

        std::signal (SIGINT, requestQuit);
        std::signal (SIGTERM, requestQuit);

        setAsideDamagedSettings();

        mainWindow = std::make_unique<VeloraStandaloneWindow> (getApplicationName(), appProperties.getUserSettings());
        mainWindow->setVisible (true);

        // The window shows the same in its notice strip.
        if (mainWindow->getDeviceManager().getCurrentAudioDevice() == nullptr)
            std::cerr << "Velora: no audio device could be opened; running without audio. "
                         "Choose a device under Options > Audio/MIDI Settings.\n";

        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        quit();
    }

private:
    /** The settings file holds the last session's plug-in state and is read by JUCE's XML
        reader, which recurses per element: a damaged one could crash the application at
        every start. Such a file is moved aside (kept for the user) and the defaults used. */
    void setAsideDamagedSettings()
    {
        const auto checked = StoredText::checkXmlFile (settingsFile);

        if (checked.wasOk())
            return;

        const auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".damaged");
        aside.deleteFile();
        settingsFile.moveFileTo (aside);
        std::cerr << "Velora: the settings file '" << settingsFile.getFullPathName() << "' " << checked.getErrorMessage()
                  << "; it was moved to '" << aside.getFullPathName() << "' and the defaults are used.\n";
    }

    void timerCallback() override
    {
        if (quitRequested.exchange (false))
            systemRequestedQuit();
    }

    juce::ApplicationProperties appProperties;
    juce::File settingsFile;
    std::unique_ptr<VeloraStandaloneWindow> mainWindow;
};

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new VeloraStandaloneApp(); }
