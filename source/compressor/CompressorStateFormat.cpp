/*
 * Pulls the saved XML out of a binary state block and reads program numbers from text.
 * extractStateText bounds the copy by the block's size and by StoredText's document limit.
 * parseProgramNumber maps any value outside int's range to -1.
 */
#include "CompressorStateFormat.h"
#include "common/StoredText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace compressor
{

    juce::String extractStateText (const void* data, int sizeInBytes)
    {
        constexpr int headerSize = 8;

        if (data == nullptr || sizeInBytes < headerSize)
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
        const auto* text = bytes + headerSize;
        const int available = sizeInBytes - headerSize;

        // A length larger than the block is cut to what is present. For example, a declared length
        // of 100 in a 58-byte block gives 50 bytes.
        int numBytes = std::min (length, available);

        if (length < 0)
        {
            const auto* terminator = static_cast<const char*> (std::memchr (text, 0, (size_t) available));
            numBytes = terminator != nullptr ? (int) (terminator - text) : available;
        }

        // Too large to be ours: refused before it is copied.
        if (numBytes > StoredText::maxDocumentBytes)
            return {};

        return StoredText::fromUtf8 (text, numBytes);
    }

    int parseProgramNumber (const juce::String& text)
    {
        errno = 0;
        // errno is cleared first so that only this call's overflow counts as ERANGE.
        const long value = std::strtol (text.toRawUTF8(), nullptr, 10);

        if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return -1;

        return (int) value;
    }

} // namespace compressor
