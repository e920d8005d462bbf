// The pending flag of the ending signals: signal handlers can reach nothing else, so it lives here.
#include "system/signals.hpp"

#include <signal.h>

#include "base/program_exit.hpp"

namespace mirdan::system {

using base::ProgramExit;

namespace {

volatile sig_atomic_t g_pending_signal = 0;

void on_ending_signal(int sig) { g_pending_signal = sig; }

}  // namespace

void note_ending_signals() {
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_ending_signal;   // no SA_RESTART: a blocked read returns with EINTR
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGQUIT, &sa, nullptr);
}

bool ending_signal_pending() { return g_pending_signal != 0; }

void check_signals() {
    int sig = g_pending_signal;
    if (sig != 0) {
        g_pending_signal = 0;
        throw ProgramExit::from_signal(sig);
    }
}

}  // namespace mirdan::system
