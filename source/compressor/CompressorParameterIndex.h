#pragma once

namespace compressor
{

    /** The compressor's 16 values in index order: the indices of setParameter and
    getParameter, and the order of its programs and its stored state. The processor's host
    parameters name the ones they drive through these. */
    enum ParameterIndex
    {
        thresholdIndex,
        ratioIndex,
        levelIndex,
        attackIndex,
        releaseIndex,
        mixIndex,
        filterTypeIndex,
        freqIndex,
        widthIndex,
        filteredSoloIndex,
        levelReadoutIndex,
        spareValueIndex,
        sideChainIndex,
        bypassIndex,
        grModeIndex,
        softKneeIndex,
        numParameterIndices
    };

} // namespace compressor
