// libFuzzer's own mutations grow an input a few bytes at a time, so they never reach the
// documents that break XML readers: elements nested tens of thousands deep, texts of
// megabytes. This mutator adds one mutation that does: it repeats a tag of the input (or
// any short run of it) many times over, up to the largest input the run allows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate (std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace
{
    std::size_t repeatARun (std::uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& random)
    {
        if (size == 0 || size >= maxSize)
            return size;

        // A tag from its '<' to its '>' when the input has one there, else a few bytes.
        std::size_t start = random() % size;
        const auto* open = static_cast<const std::uint8_t*> (std::memchr (data + start, '<', size - start));
        start = open != nullptr ? (std::size_t) (open - data) : start;

        const auto* close = static_cast<const std::uint8_t*> (std::memchr (data + start, '>', std::min<std::size_t> (size - start, 64)));
        const std::size_t length = close != nullptr ? (std::size_t) (close - data) - start + 1
                                                    : 1 + random() % std::min<std::size_t> (16, size - start);

        // From a handful of copies to as many as fit: both the limits and far past them.
        const std::size_t room = (maxSize - size) / length;
        const std::size_t copies = std::min (room, random() % 2 == 0 ? (std::size_t) (1 + random() % 64) : (std::size_t) (1 + random() % (room + 1)));

        if (copies == 0)
            return size;

        const std::size_t insertAt = start + length;
        std::memmove (data + insertAt + copies * length, data + insertAt, size - insertAt);

        for (std::size_t i = 0; i < copies; ++i)
            std::memcpy (data + insertAt + i * length, data + start, length);

        return size + copies * length;
    }
}

extern "C" std::size_t LLVMFuzzerCustomMutator (std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    std::minstd_rand random (seed);

    if (random() % 8 == 0)
        return repeatARun (data, size, maxSize, random);

    return LLVMFuzzerMutate (data, size, maxSize);
}
