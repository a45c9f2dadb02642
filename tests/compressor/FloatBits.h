#pragma once

#include <cstdint>
#include <cstring>

// A float's bit pattern and back, for walking the float range in order.
inline std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

inline float floatFromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
