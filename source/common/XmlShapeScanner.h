#pragma once

#include <juce_core/juce_core.h>

/** One pass over the bytes of an XML text that tells whether JUCE's reader may be given it.

    JUCE's reader recurses once per element level and expands entities from a document
    type declaration into further elements, so the shape of a document decides how deep
    the reader's stack goes. This scanner follows the same structure with a counter
    instead of recursion and accepts only the plain subset that our own documents use
    (the writer's output and hand edits of it): an optional declaration, comments, CDATA,
    text, and tags of a name followed by name="value" pairs. Everything it accepts is read
    by JUCE's reader with at most the depth it measured.
*/
class XmlShapeScanner final
{
public:
    XmlShapeScanner (const char* utf8, size_t numBytes, int maxDepth) noexcept;

    /** Ok, or why not, as a phrase that can follow the document's name. */
    juce::Result scan();

private:
    bool startsWith (const char* literal) const noexcept;
    bool skipPast (const char* literal) noexcept;
    bool skipOpenerThenPast (size_t openerLength, const char* literal) noexcept;
    void skipWhitespace() noexcept;
    bool readName() noexcept;
    bool readEntity() noexcept;
    juce::Result readOpeningTag();
    juce::Result readClosingTag();
    juce::Result fail (const juce::String& what) const;

    const char* const text;
    const size_t size;
    const int maxDepth;
    size_t pos = 0;
    int depth = 0;

    JUCE_DECLARE_NON_COPYABLE (XmlShapeScanner)
};
