#pragma once

#include <juce_core/juce_core.h>

/** Temporary files that an interrupted run (SIGINT, SIGTERM, SIGHUP) must not leave
    behind. The handler only unlinks the registered paths and re-raises the signal with
    its default action, which is all a signal handler may safely do; the paths live in
    fixed slots so that registering never races the handler with an allocation. */
namespace InterruptCleanup
{
    /** Installs the handlers once; later calls do nothing. */
    void install();

    /** Registers a path; returns its slot, or -1 when every slot is taken (the file is
        then still removed on every ordinary failure, only not on a signal). */
    int add (const juce::File& file);

    /** Forgets a slot before its file is renamed into place or deleted. */
    void remove (int slot);
}
