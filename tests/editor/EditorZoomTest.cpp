#include "EditorTestSupport.h"
#include "common/DamagedDocuments.h"
#include "editor/EditorZoom.h"

#include <vector>

using namespace testing_support;

namespace
{
    struct MenuEntry
    {
        int result;
        juce::String text;
        bool ticked;
    };

    std::vector<MenuEntry> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.itemID != 0)
                items.push_back ({ item.itemID, item.text, item.isTicked });
        }

        return items;
    }
} // namespace

TEST (EditorZoomSettings, AreKeptPerUserAndReadBackOnlyAsAStep)
{
    ScopedHome home;

    // Nothing chosen yet: 100 %, and the file is where a user looks for it.
    EXPECT_EQ (EditorZoom::loadPercent(), 100);
    EXPECT_EQ (EditorZoom::settingsFile(), home.getFolder().getChildFile (".config/Velora/editor.settings"));

    for (const auto percent : EditorZoom::percentSteps)
    {
        ASSERT_TRUE (EditorZoom::savePercent (percent)) << percent;
        EXPECT_EQ (EditorZoom::loadPercent(), percent);
    }

    // A value that is not a step is not stored, and the last step stays.
    for (const auto percent : { 0, 99, 175, 400, -100 })
    {
        EXPECT_FALSE (EditorZoom::savePercent (percent)) << percent;
        EXPECT_EQ (EditorZoom::loadPercent(), 200) << percent;
    }

    // A file edited by hand, or damaged, reads as 100 %, never as an odd size.
    for (const char* content : { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"zoomPercent\" val=\"5000\"/></PROPERTIES>",
                                 "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"zoomPercent\" val=\"big\"/></PROPERTIES>",
                                 "not a properties file", "" })
    {
        ASSERT_TRUE (EditorZoom::settingsFile().replaceWithText (content));
        EXPECT_EQ (EditorZoom::loadPercent(), 100) << content;
    }
}

TEST (EditorZoomSettings, ADamagedFileDeeperThanTheReaderHoldsReadsAsDefaultAndIsReplaced)
{
    ScopedHome home;
    const auto deep = testing_support::nestedDocument ("PROPERTIES", 100000);
    ASSERT_TRUE (EditorZoom::settingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (EditorZoom::settingsFile().replaceWithText (juce::String (deep)));

    // JUCE's reader would recurse 100 000 levels deep and take the host down.
    EXPECT_EQ (EditorZoom::loadPercent(), 100);
    ASSERT_TRUE (EditorZoom::savePercent (150));
    EXPECT_EQ (EditorZoom::loadPercent(), 150);
}

TEST (EditorZoomSettings, EachStepIsThePanelSizeTimesTheZoomRounded)
{
    EXPECT_EQ (EditorZoom::editorBounds (100), juce::Rectangle<int> (358, 692));
    EXPECT_EQ (EditorZoom::editorBounds (125), juce::Rectangle<int> (448, 865));
    EXPECT_EQ (EditorZoom::editorBounds (150), juce::Rectangle<int> (537, 1038));
    EXPECT_EQ (EditorZoom::editorBounds (200), juce::Rectangle<int> (716, 1384));
}

using EditorZoomMenu = EditorFixture;

TEST_F (EditorZoomMenu, OffersEveryStepWithTheCurrentOneTicked)
{
    for (const auto current : EditorZoom::percentSteps)
    {
        editor->setZoomPercent (current);
        const auto items = itemsOf (editor->createZoomMenu());

        ASSERT_EQ (items.size(), EditorZoom::percentSteps.size());

        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].result, EditorZoom::percentSteps[i]);
            EXPECT_EQ (items[i].text, juce::String (EditorZoom::percentSteps[i]) + " %");
            EXPECT_EQ (items[i].ticked, EditorZoom::percentSteps[i] == current) << current;
        }
    }
}

TEST_F (EditorZoomMenu, AChoiceResizesTheEditorAndTheNextEditorOpensAtIt)
{
    EXPECT_EQ (editor->getZoomPercent(), 100);

    editor->setZoomPercent (150);
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (537, 1038));
    EXPECT_EQ (editor->getZoomPercent(), 150);

    // A dismissed menu returns 0: nothing changes.
    editor->setZoomPercent (0);
    EXPECT_EQ (editor->getZoomPercent(), 150);
    EXPECT_EQ (editor->getWidth(), 537);

    closeEditor();
    openEditor();
    EXPECT_EQ (editor->getZoomPercent(), 150);
    EXPECT_EQ (editor->getWidth(), 537);
    EXPECT_EQ (editor->getHeight(), 1038);

    // The zoom is the user's, not the project's: the stored state does not carry it.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_FALSE (state.toString().contains ("zoom"));
}

TEST_F (EditorZoomMenu, ARightClickOnThePanelOpensItAndOneOnAControlOrALeftClickDoesNot)
{
    // The editor hears clicks on its content component as its listener; a click on a
    // control reaches it only when the control passes it up, as a slider does.
    const auto menuOpensOn = [this] (juce::Component& target, juce::ModifierKeys::Flags button)
    {
        const juce::Point<float> where (5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), where, juce::ModifierKeys (button),
                                  1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, where, now, 1, false);
        editor->mouseDown (e);

        // True if a menu was open; closing it answers 0, which changes nothing. The closed
        // menu's window goes on the message loop.
        const auto wasOpen = juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop (50);
        return wasOpen;
    };

    EXPECT_TRUE (menuOpensOn (editor->getContentComponent(), juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (menuOpensOn (*editor, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (menuOpensOn (editor->getControl (0), juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (menuOpensOn (editor->getContentComponent(), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (editor->getZoomPercent(), 100);
}
