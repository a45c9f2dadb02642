/*
 * Walks a UTF-8 document once, from left to right, keeping only a byte position and a nesting
 * depth, and refuses any construct the JUCE XML reader could mishandle. scan() drives the walk: at
 * depth zero it allows comments and exactly one document element, inside elements it skips plain
 * text and hands entities, comments, CDATA and tags to helper readers. Each helper advances pos
 * and keeps it within size, which startsWith and the unsigned size - pos arithmetic rely on.
 * Failures report a reason and the line of the current position.
 */
#include "XmlShapeScanner.h"

#include <cstring>
#include <strings.h>

namespace
{
    // The characters JUCE's reader skips as white space, in ASCII.
    bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // Plain ASCII tests, so bytes of multi-byte UTF-8 sequences are never taken for digits or name
    // characters.
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    bool isHexDigit (char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool isNameChar (char c) noexcept
    {
        return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    // What XML allows a character reference to name; anything else would put a 0, a
    // surrogate or a code past U+10FFFF into the reader's strings.
    bool isXmlCharacter (juce::int64 c) noexcept
    {
        // 0x9, 0xa and 0xd are the only control characters allowed; 0xfffe, 0xffff and the
        // surrogates are left out.
        return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff)
            || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
    }
}

XmlShapeScanner::XmlShapeScanner (const char* utf8, size_t numBytes, int depthLimit) noexcept
    : text (utf8), size (numBytes), maxDepth (depthLimit)
{
}

// A scanner holds a single position, so each instance supports one scan.
juce::Result XmlShapeScanner::scan()
{
    skipWhitespace();

    // An unclosed declaration moves pos to the end, so the failure reports the last line.
    if (startsWith ("<?xml") && ! skipPast ("?>"))
        return fail ("its XML declaration is not closed");

    bool readRoot = false;

    for (;;)
    {
        // Depth zero means either before the document element or after it has closed; the document
        // element itself is opened in this branch.
        if (depth == 0)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                if (! skipOpenerThenPast (4, "-->"))
                    return fail ("a comment is not closed");

                continue;
            }

            // The reader stops after the document element; what follows is never parsed.
            if (readRoot)
                return juce::Result::ok();

            if (pos >= size)
                return fail ("it holds no element");

            if (startsWith ("<!DOCTYPE"))
                return juce::Result::fail ("holds a document type declaration (<!DOCTYPE ...>), which no Velora document has");

            // A closing tag, another declaration or any text is refused before the document
            // element.
            if (text[pos] != '<' || startsWith ("</") || startsWith ("<!") || startsWith ("<?"))
                return fail ("text before the document element");

            if (const auto opened = readOpeningTag(); opened.failed())
                return opened;

            readRoot = true;
            continue;
        }

        if (pos >= size)
            return fail ("an element is not closed");

        const char c = text[pos];

        // Each & inside an element must start an accepted entity; readEntity moves pos past it.
        if (c == '&')
        {
            if (! readEntity())
                return fail ("an entity other than &amp; &lt; &gt; &quot; &apos; or a character reference");

            continue;
        }

        // Text bytes other than & and < are skipped one at a time, including the bytes of
        // multi-byte characters.
        if (c != '<')
        {
            ++pos;
            continue;
        }

        if (startsWith ("<!--"))
        {
            if (! skipOpenerThenPast (4, "-->"))
                return fail ("a comment is not closed");
        }
        else if (startsWith ("<![CDATA["))
        {
            if (! skipOpenerThenPast (9, "]]>"))
                return fail ("a CDATA section is not closed");
        }
        else if (startsWith ("<!DOCTYPE"))
        {
            return juce::Result::fail ("holds a document type declaration (<!DOCTYPE ...>), which no Velora document has");
        }
        else if (startsWith ("<!") || startsWith ("<?"))
        {
            return fail ("a declaration inside an element");
        }
        else if (const auto tag = startsWith ("</") ? readClosingTag() : readOpeningTag(); tag.failed())
        {
            return tag;
        }
    }
}

bool XmlShapeScanner::startsWith (const char* literal) const noexcept
{
    const auto length = std::strlen (literal);
    // Compares raw bytes only, and checks the length first so memcmp never reads past size.
    return size - pos >= length && std::memcmp (text + pos, literal, length) == 0;
}

bool XmlShapeScanner::skipOpenerThenPast (size_t openerLength, const char* literal) noexcept
{
    // The search starts past the opening mark, as the reader's does: "<!-->" opens a comment.
    pos += openerLength;
    return skipPast (literal);
}

bool XmlShapeScanner::skipPast (const char* literal) noexcept
{
    const auto length = std::strlen (literal);

    // From one occurrence of the first character to the next: a long text is crossed in
    // one pass, not compared at every byte.
    while (pos + length <= size)
    {
        // memchr jumps to the next occurrence of the first character; on a miss the loop ends and
        // pos is moved to the end.
        const auto* next = static_cast<const char*> (std::memchr (text + pos, literal[0], size - pos));

        if (next == nullptr)
            break;

        pos = (size_t) (next - text);

        if (startsWith (literal))
        {
            pos += length;
            return true;
        }

        ++pos;
    }

    // Leaving pos at size makes fail() report the last line for an unclosed construct.
    pos = size;
    return false;
}

void XmlShapeScanner::skipWhitespace() noexcept
{
    while (pos < size && isSpace (text[pos]))
        ++pos;
}

bool XmlShapeScanner::readName() noexcept
{
    const auto start = pos;

    while (pos < size && isNameChar (text[pos]))
        ++pos;

    return pos > start;
}

bool XmlShapeScanner::readEntity() noexcept
{
    ++pos;

    // The five predefined names are matched without regard to case, so "&AMP;" also passes.
    for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        const auto length = std::strlen (name);

        if (size - pos >= length && strncasecmp (text + pos, name, length) == 0)
        {
            pos += length;
            return true;
        }
    }

    // Anything else must be a character reference: "&#" followed by decimal digits, or "&#x"
    // followed by hex digits.
    if (pos >= size || text[pos] != '#')
        return false;

    ++pos;
    const bool hex = pos < size && (text[pos] == 'x' || text[pos] == 'X');
    pos += hex ? 1 : 0;

    juce::int64 code = 0;
    int digits = 0;

    for (; pos < size && (hex ? isHexDigit (text[pos]) : isDigit (text[pos])); ++pos)
    {
        // At most 8 hex or 12 decimal digits, so code stays well inside an int64 and cannot
        // overflow.
        if (++digits > (hex ? 8 : 12))
            return false;

        // getHexDigitValue also gives the values of the decimal digits, so both bases share this
        // line.
        code = code * (hex ? 16 : 10) + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[pos]);
    }

    // "&#;", a missing semicolon and codes such as "&#0;" are refused.
    if (digits == 0 || pos >= size || text[pos] != ';' || ! isXmlCharacter (code))
        return false;

    ++pos;
    return true;
}

juce::Result XmlShapeScanner::readOpeningTag()
{
    ++pos;

    if (! readName())
        return fail ("a tag without a name");

    for (;;)
    {
        skipWhitespace();

        if (pos >= size)
            return fail ("a tag is not closed");

        // An empty element is a level of its own, though it holds none.
        if (startsWith ("/>") || text[pos] == '>')
        {
            // The depth limit applies to empty elements as well: at depth 32, "<b/>" is already
            // refused.
            const bool empty = text[pos] == '/';
            pos += empty ? 2 : 1;

            if (depth + 1 > maxDepth)
                return juce::Result::fail ("nests its elements more than " + juce::String (maxDepth)
                                           + " deep, the most that is read (a Velora document needs 3)");

            // Only a non-empty element adds a level, since it is the only kind that needs a
            // matching closing tag.
            depth += empty ? 0 : 1;
            return juce::Result::ok();
        }

        if (! readName())
            return fail ("an unexpected character in a tag");

        skipWhitespace();

        // Each attribute needs =, a quoted value, and no bare names.
        if (pos >= size || text[pos] != '=')
            return fail ("an attribute without a value");

        ++pos;
        skipWhitespace();

        if (pos >= size || (text[pos] != '"' && text[pos] != '\''))
            return fail ("an attribute value without quotes");

        const char quote = text[pos++];

        // Entities inside attribute values follow the same rules as those in text; the value ends
        // at the first byte that matches its opening quote.
        while (pos < size && text[pos] != quote)
        {
            if (text[pos] != '&')
                ++pos;
            else if (! readEntity())
                return fail ("an entity other than &amp; &lt; &gt; &quot; &apos; or a character reference");
        }

        if (pos >= size)
            return fail ("an attribute value is not closed");

        ++pos;
    }
}

juce::Result XmlShapeScanner::readClosingTag()
{
    pos += 2;

    if (! readName())
        return fail ("a closing tag without a name");

    skipWhitespace();

    if (pos >= size || text[pos] != '>')
        return fail ("a closing tag is not closed");

    ++pos;
    // The name is read but not compared with its opening tag; only the depth count changes.
    --depth;
    return juce::Result::ok();
}

juce::Result XmlShapeScanner::fail (const juce::String& what) const
{
    int line = 1;

    // Counts the newlines before pos; the extra i < size bound keeps the loop inside the text.
    for (size_t i = 0; i < pos && i < size; ++i)
        line += text[i] == '\n' ? 1 : 0;

    return juce::Result::fail ("is not XML: " + what + " (line " + juce::String (line) + ")");
}
