/*
 * Reads, checks, applies and saves plug-in state as XML. load() reads the file only after its size
 * has been checked, drops a leading byte-order mark, decodes the UTF-8 and hands the text to
 * parse(). parse() rejects processing instructions, documents of a bad shape, a wrong root,
 * unknown parameter ids, values outside 0..1 and a bad currentProgram. Only when all of these pass
 * does it give the element to the caller. apply() and save() convert between that XML and the
 * processor's binary state, in each direction.
 */
#include "StateDocument.h"

#include "common/StoredText.h"

#include <cstdlib>

namespace StateDocument
{

    namespace
    {
        // Only digits, signs, points and exponents are let through, so strtod cannot read hex,
        // "inf" or "nan". The whole text must be consumed: "0.5.5" stops at the second point and
        // fails, and "1.5" fails the range check.
        bool parseUnitInterval (const juce::String& text, double& value)
        {
            const auto trimmed = text.trim();

            if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
                return false;

            char* end = nullptr;
            value = std::strtod (trimmed.toRawUTF8(), &end);
            return end != nullptr && *end == 0 && value >= 0.0 && value <= 1.0;
        }

        // Recurses through every child, so text is removed at every depth and not only under the
        // root.
        void removeTextElements (juce::XmlElement& element)
        {
            element.deleteAllTextElements();

            for (auto* child : element.getChildIterator())
                removeTextElements (*child);
        }
    }

    juce::Result load (const juce::File& file, const ParameterCatalogue& catalogue, std::unique_ptr<juce::XmlElement>& document)
    {
        // Every error message begins with this name, so the user sees which file failed.
        const auto name = "state file '" + file.getFullPathName() + "'";

        if (! file.existsAsFile())
            return juce::Result::fail ("cannot read " + name + ": no such file");

        // Checked before the file is read: a damaged or wrong file may be of any size.
        if (file.getSize() > StoredText::maxDocumentBytes)
            return juce::Result::fail (name + " " + StoredText::tooLarge (file.getSize()));

        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
            return juce::Result::fail ("cannot read " + name);

        // A byte-order mark may lead; the rest must be UTF-8 (the XML reader relies on it).
        auto* start = static_cast<const char*> (bytes.getData());
        auto size = (int) bytes.getSize();

        // The byte-order mark is three bytes in UTF-8, and it is skipped before decoding.
        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
        {
            start += 3;
            size -= 3;
        }

        const auto text = StoredText::fromUtf8 (start, size);

        // An empty result from non-empty bytes is taken as failed decoding. An empty file passes
        // this check, and parse() reports it.
        if (text.isEmpty() && size > 0)
            return juce::Result::fail (name + " is not UTF-8 text");

        return parse (text, name, catalogue, document);
    }

    juce::Result parse (const juce::String& text, const juce::String& name, const ParameterCatalogue& catalogue,
                        std::unique_ptr<juce::XmlElement>& document)
    {
        if (StoredText::hasProcessingInstruction (text))
            return juce::Result::fail (name + " is not a Velora state: it holds a processing instruction (<?...?>)");

        // JUCE's reader recurses per element and would overflow the stack on a deep document.
        if (const auto shape = StoredText::checkDocumentShape (text); shape.failed())
            return juce::Result::fail (name + " " + shape.getErrorMessage());

        juce::XmlDocument parser (text);
        auto xml = parser.getDocumentElement();

        // Only the first line of the parser's error is kept, so the message stays on one line.
        if (xml == nullptr)
            return juce::Result::fail (name + " is not XML: " + parser.getLastParseError().upToFirstOccurrenceOf ("\n", false, false));

        if (! xml->hasTagName ("PLUGINSETTINGS"))
            return juce::Result::fail (name + " is not a Velora state: its root element is <" + xml->getTagName() + ">, not <PLUGINSETTINGS>");

        const auto* tree = xml->getChildByName ("PARAMETERS");

        if (tree == nullptr)
            return juce::Result::fail (name + " has no PARAMETERS element");

        // The first bad PARAM fails the whole document, and nothing is handed back.
        for (const auto* param : tree->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            const auto valueText = param->getStringAttribute ("value");
            double value = 0.0;

            if (catalogue.find (id) == nullptr)
                return juce::Result::fail (name + " names an unknown parameter '" + id + "'");

            // A missing value attribute and one that reads badly get the same message, which
            // quotes the text found.
            if (! param->hasAttribute ("value") || ! parseUnitInterval (valueText, value))
                return juce::Result::fail (name + ": parameter " + id + " has the value '" + valueText + "', not a number within 0..1");
        }

        if (xml->hasAttribute ("currentProgram"))
        {
            const auto program = xml->getStringAttribute ("currentProgram").trim();

            // "07" passes (only digits, 2 characters, 7), while "20" and "007" fail. The length
            // limit also keeps getIntValue from seeing a long number.
            if (program.isEmpty() || ! program.containsOnly ("0123456789") || program.length() > 2 || program.getIntValue() > 19)
                return juce::Result::fail (name + ": currentProgram '" + program + "' is not a program number 0..19");
        }

        // document is written only on success, so after a failure the caller's earlier value is
        // left as it was.
        document = std::move (xml);
        return juce::Result::ok();
    }

    void apply (const juce::XmlElement& document, juce::AudioProcessor& processor)
    {
        // Stray text between the elements means nothing to the plug-in, and JUCE's one-line
        // writer crashes on an element that follows text; it goes before the document is
        // wrapped.
        juce::XmlElement clean (document);
        // The work is done on a copy, so the caller's document keeps its text elements.
        removeTextElements (clean);

        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (clean, data);
        processor.setStateInformation (data.getData(), (int) data.getSize());
    }

    juce::String save (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);

        // If the processor's state cannot be read back as XML, an empty string is returned.
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize()))
            return xml->toString();

        return {};
    }

} // namespace StateDocument
