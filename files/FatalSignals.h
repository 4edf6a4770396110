// What a program does about signals while it writes files. A library never
// changes signal handlers; a program that wants its temporary files removed
// when it is killed calls removeTemporaryFilesOnFatalSignals once, at start.
#pragma once

#include <signal.h>

// Every signal whose default action ends the process and that can be caught
// (SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
// SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, the real-time ones) then
// first removes the temporary files of the OutputFiles being written, and then
// ends the process by the same signal (a shell shows status 128 + n). Signals
// that the caller ignores (nohup) stay ignored. SIGXFSZ is ignored, so a write
// past the file size limit fails with "File too large" and is reported.
// The faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) keep their
// default action, for core dumps and the sanitizers' reports.
void removeTemporaryFilesOnFatalSignals();

// For OutputFile: a record of up to eight temporary paths that the handler
// removes, shared by every thread (two registering at once get two slots). Each
// call is made with the fatal signals blocked in the calling thread.
int rememberTemporaryFile(const char* path);  // the record's slot, -1 when full or too long
void forgetTemporaryFile(int slot);

// Blocks the fatal signals in the calling thread while it lives, so that a
// file and its record appear and go together.
class FatalSignalsBlocked {
public:
    FatalSignalsBlocked();
    ~FatalSignalsBlocked();
    FatalSignalsBlocked(const FatalSignalsBlocked&) = delete;
    FatalSignalsBlocked& operator=(const FatalSignalsBlocked&) = delete;

private:
    sigset_t saved;
};
