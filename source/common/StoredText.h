#pragma once

#include <juce_core/juce_core.h>

/** Reading text and XML out of bytes that came from outside: a host's stored state, a file.

    JUCE's XML reader trusts its text to be valid UTF-8; a broken sequence (a lead byte
    without its continuation bytes) makes it step over the terminating 0 and read past the
    end of the string. So bytes that are not valid UTF-8 give the empty text, which no
    reader takes for a document. It can also loop for ever on a processing instruction
    inside an element, so documents with one are refused before it sees them.
*/
namespace StoredText
{
    /** True when the bytes are well-formed UTF-8 in the strict sense: no overlong forms,
        no surrogates, nothing past U+10FFFF. JUCE's own check lets overlong forms through,
        and its strings then copy more bytes than they counted. */
    bool isValidUtf8 (const char* bytes, int length) noexcept;

    /** The bytes up to size or the first 0 byte as text, or the empty text when they are
        not valid UTF-8. */
    juce::String fromUtf8 (const char* bytes, int size);

    /** The number at the start of the text in the form juce::String::getDoubleValue
        reads (0 when there is none), converted exactly: an exponent of any length, a zero
        with a large exponent and a long fraction all give the correctly rounded value,
        where JUCE's own reading overflows or drifts. */
    double readNumber (const juce::String& text);

    /** True when the text has a processing instruction ("<?...") anywhere but in its
        leading XML declaration. JUCE's reader never returns from one that is followed by
        text inside an element ("<a><?p?>b</a>"); no stored document has any. */
    bool hasProcessingInstruction (const juce::String& text);

    /** The largest document read, in bytes of UTF-8. Our own documents are a few
        kilobytes; anything near this size is damaged, and refusing it early keeps a
        damaged project from costing the host time and memory. */
    constexpr int maxDocumentBytes = 1 << 20;

    /** The deepest nesting of elements read. Our documents need three levels; JUCE's
        reader, its element copies and its destructor recurse once per level, so a deeper
        document could overflow the stack of whoever loads it. */
    constexpr int maxNestingDepth = 32;

    /** Ok when the text can be handed to JUCE's XML reader without risk: at most
        maxDocumentBytes long and maxNestingDepth deep, no document type declaration (its
        entities expand into elements behind the text's back, and one that names itself
        recurses for ever), no entity but the predefined ones and character references, and
        tags in plain form (name, then name="value" pairs). Otherwise the reason, as a
        phrase that can follow the document's name. One pass over the bytes, no recursion. */
    juce::Result checkDocumentShape (const juce::String& text);

    /** The reason checkDocumentShape gives for a document of this many bytes, for readers
        that see the size before they read the text (a file). */
    juce::String tooLarge (juce::int64 numBytes);

    /** Ok when the file is absent or its text could be handed to JUCE's XML reader (a
        settings file that JUCE's own classes read): UTF-8, no processing instruction, and
        checkDocumentShape's bounds. Otherwise the reason, as a phrase that can follow the
        file's name. The file is read only when its size is within bounds. */
    juce::Result checkXmlFile (const juce::File& file);

    /** The text's document element, or nullptr when it is not XML, has a processing
        instruction past its declaration or fails checkDocumentShape. */
    std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);

    /** The XML element in a block laid out as juce::AudioProcessor::copyXmlToBinary
        writes it, read as getXmlFromBinary reads it, but only from valid UTF-8. */
    std::unique_ptr<juce::XmlElement> xmlFromStoredBlock (const void* data, int sizeInBytes);
}
