/*
 * Keeps a fixed table of temporary paths. When SIGINT, SIGTERM or SIGHUP arrives, it unlinks each
 * armed path, restores the default action and re-raises the signal, so the process ends as that
 * signal would end it. add claims a free slot with a compare-exchange, copies the path and only
 * then arms the slot, so the handler never reads a half-copied path. remove disarms a slot before
 * freeing it, so a reused slot is never armed with an old path.
 */
#include "InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace InterruptCleanup
{

    namespace
    {
        constexpr int numSlots = 256; // far more than the workers of one run hold at once
        constexpr size_t maxPath = 4096;

        struct Slot
        {
            // used decides ownership between threads; armed alone decides what the handler
            // deletes.
            std::atomic<bool> used { false }, armed { false };
            char path[maxPath];
        };

        Slot slots[numSlots];

        extern "C" void onSignal (int signalNumber)
        {
            for (auto& slot : slots)
                if (slot.armed.load())
                    ::unlink (slot.path);

            std::signal (signalNumber, SIG_DFL);
            std::raise (signalNumber);
        }
    }

    void install()
    {
        static const bool installed = []
        {
            for (int signalNumber : { SIGINT, SIGTERM, SIGHUP })
            {
                struct sigaction action
                {};
                action.sa_handler = onSignal;
                sigemptyset (&action.sa_mask);
                sigaction (signalNumber, &action, nullptr);
            }

            return true;
        }();

        juce::ignoreUnused (installed);
    }

    int add (const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();

        // A path of maxPath bytes or more gets -1, since the copy needs room for the terminating
        // zero.
        if (path.size() >= maxPath)
            return -1;

        for (int i = 0; i < numSlots; ++i)
        {
            bool expected = false;

            if (slots[i].used.compare_exchange_strong (expected, true))
            {
                std::memcpy (slots[i].path, path.c_str(), path.size() + 1);
                slots[i].armed.store (true);
                return i;
            }
        }

        return -1;
    }

    void remove (int slot)
    {
        if (slot < 0 || slot >= numSlots)
            return;

        slots[slot].armed.store (false);
        slots[slot].used.store (false);
    }

} // namespace InterruptCleanup
