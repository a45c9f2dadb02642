#pragma once

// The sizes the kernels and the signal path's buffers share. A block is taken in chunks:
// the colouring fills one chunk ahead of the sections, and between groups of sections the
// signal passes through link buffers of one chunk each.

namespace EqKernels
{
    /** Samples coloured ahead of the sections at a time. */
    constexpr int chunkSize = 256;

    /** The most groups two channels' sections split into on two-lane vectors. */
    constexpr int maxGroups = 3;

    /** A link buffer: two lanes per sample, the two samples before the chunk in front. */
    constexpr int linkStride = 2 * (chunkSize + 2);

    /** One chunk's draws: three per sample and lane. */
    constexpr int drawsPerChunk = 6 * chunkSize;
}
