/*
 * Keeps the chosen zoom step in a per-user XML properties file and turns a step into the editor's
 * size. Each load and save builds a fresh PropertiesFile from the same options after
 * StoredText::checkXmlFile has checked the file on disk, so nothing is cached between calls.
 */
#include "EditorZoom.h"

#include "EditorLayout.h"
#include "common/StoredText.h"

#include <algorithm>

namespace EditorZoom
{
    namespace
    {
        constexpr const char* zoomKey = "zoomPercent";

        // settingsFile and both PropertiesFile constructions use these options, so they all name
        // the same file.
        juce::PropertiesFile::Options fileOptions()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = "editor";
            options.folderName = ".config/Velora";
            options.filenameSuffix = ".settings";
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            return options;
        }
    } // namespace

    bool isStep (int percent) noexcept
    {
        return std::find (percentSteps.begin(), percentSteps.end(), percent) != percentSteps.end();
    }

    juce::Rectangle<int> editorBounds (int percent) noexcept
    {
        // Worked: 150 % gives 537 x 1038 from the 358 x 692 panel.
        const auto zoom = (double) percent / 100.0;
        return { juce::roundToInt (EditorLayout::referenceWidth * zoom), juce::roundToInt (EditorLayout::referenceHeight * zoom) };
    }

    juce::File settingsFile()
    {
        return fileOptions().getDefaultFile();
    }

    int loadPercent()
    {
        // JUCE's reader recurses per element: a damaged file must not crash the host.
        if (StoredText::checkXmlFile (settingsFile()).failed())
            return defaultPercent;

        juce::PropertiesFile file (fileOptions());
        const auto percent = file.getIntValue (zoomKey, defaultPercent);
        // A stored number that is not a step, such as 110, falls back to 100.
        return isStep (percent) ? percent : defaultPercent;
    }

    bool savePercent (int percent)
    {
        // A value that is not a step is refused before the file is touched.
        if (! isStep (percent))
            return false;

        // A damaged file is replaced rather than read.
        if (StoredText::checkXmlFile (settingsFile()).failed())
            settingsFile().deleteFile();

        juce::PropertiesFile file (fileOptions());
        file.setValue (zoomKey, percent);
        return file.save();
    }
} // namespace EditorZoom
