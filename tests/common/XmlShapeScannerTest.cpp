/*
 * Tests the check run on a document before JUCE's XML reader sees it. checkDocumentShape accepts
 * the plugin's own documents and refuses, with a message naming the reason, text that is too deep,
 * too large, holds a document type declaration or a bad entity, or is not closed. XmlShapeScanner
 * does the scan on raw bytes with a given depth limit. A random tag-soup test checks that whatever
 * the scanner accepts at a limit, juce::parseXML builds no deeper tree.
 */
#include "common/StoredText.h"
#include "common/XmlShapeScanner.h"
#include "DamagedDocuments.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
    // Runs the scanner alone on raw bytes, with the depth limit defaulting to the one StoredText
    // uses.
    juce::Result shapeOf (const std::string& text, int maxDepth = StoredText::maxNestingDepth)
    {
        return XmlShapeScanner (text.data(), text.size(), maxDepth).scan();
    }

    // The depth argument is the number of nested levels, as the limit cases below show:
    // maxNestingDepth passes and one more fails.
    std::string nested (int depth)
    {
        return testing_support::nestedDocument ("PLUGINSETTINGS", depth);
    }

    /** The depth of the tree JUCE's reader made. */
    int treeDepth (const juce::XmlElement& e)
    {
        // A childless element counts as depth 1, and text children add no level.
        int deepest = 0;

        for (auto* child : e.getChildIterator())
            if (! child->isTextElement())
                deepest = std::max (deepest, treeDepth (*child));

        return deepest + 1;
    }

    struct ShapeCase
    {
        const char* name;
        std::string text;
        const char* refusal; ///< part of the reason; nullptr when accepted
    };

    void PrintTo (const ShapeCase& c, std::ostream* os) { *os << c.name; }
}

class XmlShape : public ::testing::TestWithParam<ShapeCase>
{};

TEST_P (XmlShape, AcceptsOurDocumentsAndRefusesWhatTheReaderCannotHold)
{
    const auto& c = GetParam();
    // The check goes through a juce::String built with an explicit length.
    const auto result = StoredText::checkDocumentShape (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));

    // A refusal is checked by substring, so the message may say more than the expected part.
    if (c.refusal == nullptr)
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    else
        EXPECT_TRUE (result.getErrorMessage().contains (c.refusal)) << "'" << result.getErrorMessage() << "'";
}

// millionDeep is refused for its size, "(1 MiB)", while hundredThousandDeep is refused for its
// depth. tooLarge is maxDocumentBytes of spaces plus its tags, so it is just over the limit. Text
// after the root element is accepted, and a fault's message names its line.
INSTANTIATE_TEST_SUITE_P (Cases, XmlShape, ::testing::Values (ShapeCase { "processorState", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PLUGINSETTINGS currentProgram=\"0\"><PARAMETERS>"
                                                                                            "<PARAM id=\"LowGain\" value=\"0.5\"/><PARAM id='HF_In' value=\"1.0\"/></PARAMETERS></PLUGINSETTINGS>",
                                                                          nullptr },
                                                              ShapeCase { "compressorState", "<MYPLUGINSETTINGS threshold=\"0.8\" ratio=\"0.1\"/>", nullptr }, ShapeCase { "commentsCdataEntities", "<!-- a --><A x=\"&lt;&amp;&#65;&#x263A;&QUOT;\">t &gt; <![CDATA[<b><b>]]><!-- <b> --></A >", nullptr }, ShapeCase { "strayTextAndTrailingJunk", "<A>text<B/>more</A> trailing <x", nullptr }, ShapeCase { "exactlyAtTheLimit", nested (StoredText::maxNestingDepth), nullptr }, ShapeCase { "oneLevelTooDeep", nested (StoredText::maxNestingDepth + 1), "more than 32 deep" }, ShapeCase { "hundredThousandDeep", nested (100000), "more than 32 deep" }, ShapeCase { "millionDeep", nested (1000000), "(1 MiB)" }, ShapeCase { "tooLarge", "<A>" + std::string ((size_t) StoredText::maxDocumentBytes, ' ') + "</A>", "1048576 (1 MiB)" }, ShapeCase { "selfReferringEntity", "<!DOCTYPE A [<!ENTITY e \"&e;\">]><A>&e;</A>", "document type declaration" }, ShapeCase { "doctypeInside", "<A><!DOCTYPE A></A>", "document type declaration" }, ShapeCase { "elementsInsideAnEntityName", "<A>&<a><a><a><a>;</A>", "an entity other than" }, ShapeCase { "referenceToZero", "<A x=\"&#0;\"/>", "an entity other than" }, ShapeCase { "referencePastUnicode", "<A>&#x110000;</A>", "an entity other than" }, ShapeCase { "referenceToSurrogate", "<A>&#55296;</A>", "an entity other than" }, ShapeCase { "unquotedValue", "<A x=1><a><a></a></a></A>", "without quotes" }, ShapeCase { "quoteWithoutEquals", "<A x \"><a><a>\"></A>", "without a value" }, ShapeCase { "unclosedElement", "<PLUGINSETTINGS><PARAMETERS>", "is not closed" }, ShapeCase { "unclosedQuote", "<A x=\"abc", "is not closed" }, ShapeCase { "commentInTag", "<A <!-- c --> x=\"1\"/>", "unexpected character" }, ShapeCase { "textBeforeRoot", "junk<A/>", "text before" }, ShapeCase { "nothing", "   ", "holds no element" }, ShapeCase { "lineOfTheFault", "<A>\n\n<b x=1/></A>", "(line 3)" }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

// The scanner has no size limit, so a million levels get the depth message in one pass. An empty
// element such as <b/> counts as a level, so <A><b/></A> needs a limit of 2.
TEST (XmlShape, ScannerAloneRefusesAMillionLevelsOnOnePass)
{
    EXPECT_TRUE (shapeOf (nested (1000000)).getErrorMessage().contains ("more than 32 deep"));
    EXPECT_TRUE (shapeOf ("<A><b/></A>", 2).wasOk());
    EXPECT_TRUE (shapeOf ("<A><b/></A>", 1).failed()) << "an empty element is a level too";
}

// The promise the readers rely on: whatever the scanner accepts at a depth limit, JUCE's
// reader reads no deeper. Tag soup from fragments that confuse the two readers most.
TEST (XmlShape, NothingAcceptedIsReadDeeperThanMeasured)
{
    // These fragments mix quotes, comments, CDATA and stray ampersands that the scanner and JUCE's
    // reader may split differently.
    const char* fragments[] = { "<a>", "</a>", "<b/>", "<c x=\"", "\">", "'", "\"", "<d x='<e>'>", "<!--", "-->",
                                "<![CDATA[", "]]>", "&amp;", "&", ";", " ", "t", "=", "/>", ">", "<", "</", "<f y = \"1\" >" };
    // A fixed seed makes each run build the same 20000 documents.
    std::mt19937 random (12345);
    int accepted = 0;

    for (int n = 0; n < 20000; ++n)
    {
        std::string text = "<R>";

        // Appends between 0 and 23 random fragments after the opening root tag.
        for (int i = (int) (random() % 24); --i >= 0;)
            text += fragments[random() % std::size (fragments)];

        text += "</x></x></x></x></x></x></x></x></x></x>"; // closing tags need not match

        // The smallest limit from 0 to 30 at which the scanner accepts the text.
        int measured = 0;

        while (measured <= 30 && shapeOf (text, measured).failed())
            ++measured;

        // Text refused at every limit up to 30 cannot test the promise and is skipped.
        if (measured > 30)
            continue;

        ++accepted;

        // JUCE may still reject an accepted text. Only trees it actually builds are measured.
        if (const auto xml = juce::parseXML (juce::String (text)))
        {
            ASSERT_LE (treeDepth (*xml), measured) << text;
        }
    }

    // At least 2000 of the 20000 texts must be accepted, or the promise was barely tested.
    EXPECT_GT (accepted, 2000) << "the soup should hold enough well-formed documents";
}
