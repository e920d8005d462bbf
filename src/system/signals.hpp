// The ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) as a pending flag that the main line
// checks at its safe points: a handler only notes the signal, and check_signals() turns it into
// the program's end, which unwinds to main like any fatal error.
#pragma once

namespace mirdan::system {

// Has the ending signals noted as pending from now on, instead of ending the process at once.
void note_ending_signals();

// True once an ending signal has arrived and check_signals() has not yet seen it.
bool ending_signal_pending();

// Throws ProgramExit(128 + signal) when SIGINT, SIGTERM, SIGHUP or SIGQUIT has arrived.
void check_signals();

}  // namespace mirdan::system
