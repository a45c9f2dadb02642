#pragma once

#include <pthread.h>

#include <functional>

namespace testing_support
{
    /** Runs the function on a thread with a stack of only this many bytes, so that code
        which recursed once per element of its input would overflow it and crash the test
        instead of passing on the main thread's large stack. False when no such thread
        could be made. */
    inline bool runOnSmallStack (size_t stackBytes, std::function<void()> function)
    {
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        pthread_attr_setstacksize (&attributes, stackBytes);

        pthread_t thread;
        const bool started = pthread_create (
                                 &thread, &attributes, [] (void* f) -> void*
                                 {
            (*static_cast<std::function<void()>*> (f))();
            return nullptr; },
                                 &function)
            == 0;

        if (started)
            pthread_join (thread, nullptr);

        pthread_attr_destroy (&attributes);
        return started;
    }
}
