/*
 * Turns bytes from a host or a file into text and XML only after checks the JUCE reader relies on.
 * fromUtf8 is the entry for raw bytes; parseDocument and checkXmlFile then refuse processing
 * instructions and run the one-pass shape scan before anything reaches juce::parseXML. Both
 * parseDocument and checkXmlFile turn refusals into empty results or reasons rather than
 * exceptions.
 */
#include "StoredText.h"
#include "XmlShapeScanner.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace StoredText
{

    bool isValidUtf8 (const char* bytes, int length) noexcept
    {
        const auto* p = reinterpret_cast<const unsigned char*> (bytes);
        const auto* end = p + length;

        while (p < end)
        {
            // ASCII bytes stand alone; any other byte must be a lead byte followed by its
            // continuations.
            const unsigned lead = *p++;

            if (lead < 0x80)
                continue;

            // The shortest form only: the second byte's range depends on the lead byte.
            int continuations = 0;
            unsigned low = 0x80, high = 0xbf;

            // 0xc0 and 0xc1 are left out because they could only start overlong two-byte forms.
            if (lead >= 0xc2 && lead <= 0xdf)
                continuations = 1;
            else if (lead == 0xe0)
            {
                continuations = 2;
                // A second byte of 0x80 to 0x9f would encode a code point below U+0800, an
                // overlong form.
                low = 0xa0;
            }
            else if (lead == 0xed)
            {
                continuations = 2;
                // Second bytes 0xa0 to 0xbf would give U+D800 to U+DFFF.
                high = 0x9f;
            } // no surrogates
            else if (lead >= 0xe1 && lead <= 0xef)
                continuations = 2;
            else if (lead == 0xf0)
            {
                continuations = 3;
                // Second bytes below 0x90 would give an overlong form below U+10000.
                low = 0x90;
            }
            else if (lead >= 0xf1 && lead <= 0xf3)
                continuations = 3;
            else if (lead == 0xf4)
            {
                continuations = 3;
                // A second byte above 0x8f would go past U+10FFFF.
                high = 0x8f;
            } // up to U+10FFFF
            else
                return false;

            // The sequence must fit in the remaining bytes, and its first continuation must lie in
            // the range the lead byte chose.
            if (end - p < continuations || *p < low || *p > high)
                return false;

            // Every continuation needs the 10xxxxxx pattern; the first is checked again here,
            // which costs nothing.
            for (int i = 0; i < continuations; ++i)
                if ((p[i] & 0xc0) != 0x80)
                    return false;

            p += continuations;
        }

        return true;
    }

    juce::String fromUtf8 (const char* bytes, int size)
    {
        if (bytes == nullptr || size <= 0)
            return {};

        // Bytes after an embedded 0 are ignored, matching how C strings end.
        const auto* terminator = static_cast<const char*> (std::memchr (bytes, 0, (size_t) size));
        const int length = terminator != nullptr ? (int) (terminator - bytes) : size;

        if (length == 0 || ! isValidUtf8 (bytes, length))
            return {};

        return juce::String::fromUTF8 (bytes, length);
    }

    double readNumber (const juce::String& text)
    {
        // The number JUCE's reader would take: blanks, a sign, digits with one point, and an
        // exponent that has digits. It is converted by the C library in the "C" locale, as
        // JUCE does at the end, but from the text itself: JUCE first rebuilds it in a buffer
        // of its own, and on the way its exponent counter can overflow, a zero with a large
        // exponent becomes infinite and long fractions lose their last digits.
        auto p = text.getCharPointer();

        while (p.isWhitespace())
            ++p;

        std::string number;

        // One sign at most, then digits with at most one point; the loop stops at a second point.
        if (*p == '-' || *p == '+')
            number += (char) p.getAndAdvance();

        bool point = false;

        for (; p.isDigit() || (*p == '.' && ! point); ++p)
        {
            point = point || *p == '.';
            number += (char) *p;
        }

        // The exponent is kept only when it has digits: "1e" and "1e+" read as 1, while "-1.5e3x"
        // reads as -1500.
        if (*p == 'e' || *p == 'E')
        {
            auto exponent = p + 1;
            std::string digits ("e");

            if (*exponent == '-' || *exponent == '+')
                digits += (char) exponent.getAndAdvance();

            if (exponent.isDigit())
            {
                for (; exponent.isDigit(); ++exponent)
                    digits += (char) *exponent;

                number += digits;
            }
        }

        // The "C" locale is created once and reused, so the decimal mark is always a point
        // whatever the process locale is. Text with no number leaves an empty or sign-only string,
        // which strtod_l reads as 0.
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
        return strtod_l (number.c_str(), nullptr, cLocale);
    }

    bool hasProcessingInstruction (const juce::String& text)
    {
        auto body = text.trimStart();

        // Only a declaration at the very start, after leading blanks, is skipped; an unclosed one
        // counts as an instruction so the text is refused.
        if (body.startsWith ("<?xml"))
        {
            const int end = body.indexOf ("?>");

            if (end < 0)
                return true;

            body = body.substring (end + 2);
        }

        // Any later "<?" counts, even one inside a comment or an attribute value.
        return body.contains ("<?");
    }

    juce::Result checkDocumentShape (const juce::String& text)
    {
        const auto numBytes = text.getNumBytesAsUTF8();

        // The size is checked first, so an oversized text is never scanned.
        if (numBytes > (size_t) maxDocumentBytes)
            return juce::Result::fail (tooLarge ((juce::int64) numBytes));

        return XmlShapeScanner (text.toRawUTF8(), numBytes, maxNestingDepth).scan();
    }

    juce::String tooLarge (juce::int64 numBytes)
    {
        return "is " + juce::String (numBytes) + " bytes long, more than the " + juce::String (maxDocumentBytes)
            + " (1 MiB) that are read; a Velora document is a few kilobytes";
    }

    juce::Result checkXmlFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return juce::Result::ok();

        // The size from the file system is checked before loading, so an oversized file is never
        // read into memory.
        if (file.getSize() > maxDocumentBytes)
            return juce::Result::fail (tooLarge (file.getSize()));

        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
            return juce::Result::fail ("cannot be read");

        const auto text = fromUtf8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());

        // An empty file is accepted; any other file whose text comes out empty, including one that
        // begins with a 0 byte, is reported as not UTF-8.
        if (text.isEmpty())
            return bytes.isEmpty() ? juce::Result::ok() : juce::Result::fail ("is not UTF-8 text");

        if (hasProcessingInstruction (text))
            return juce::Result::fail ("holds a processing instruction past its declaration");

        return checkDocumentShape (text);
    }

    std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
    {
        if (text.isEmpty() || hasProcessingInstruction (text) || checkDocumentShape (text).failed())
            return {};

        return juce::parseXML (text);
    }

    std::unique_ptr<juce::XmlElement> xmlFromStoredBlock (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 marker = 0x21324356;

        // The block holds a 32-bit little-endian marker, then a 32-bit little-endian length, then
        // the text; at least one text byte must follow the eight header bytes.
        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != marker)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        // The length is checked before the text is copied: a damaged block may claim anything.
        if (length <= 0 || length > maxDocumentBytes)
            return {};

        // The length is clamped to the bytes actually present, and fromUtf8 then stops at any 0
        // inside them.
        const auto text = fromUtf8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length));
        return parseDocument (text);
    }

} // namespace StoredText
