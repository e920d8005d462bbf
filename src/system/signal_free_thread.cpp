#include "system/signal_free_thread.hpp"

#include <pthread.h>
#include <signal.h>

namespace mirdan::system {

std::thread start_signal_free_thread(std::function<void()> work) {
    // A new thread takes the mask of the thread that starts it: all blocked for the start,
    // then this thread's own mask back.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        std::thread thread(std::move(work));
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return thread;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
}

}  // namespace mirdan::system
