/*
 * Ends the run when the X connection breaks, choosing the exit status from state that watch resets
 * and the other two calls update. A reported failure outranks a commit, and a commit outranks the
 * pending file. The output given to watch is kept by address, so it must stay alive until one of
 * those two calls.
 */
#include "DisplayLoss.h"

#include "HiddenWindow.h"
#include "OutputFile.h"

#include <cstdio>
#include <cstdlib>

namespace displayloss {

namespace {

constexpr int lostBeforeCommit = 1;

OutputFile* pending = nullptr;
std::string written;
bool committed = false;
// Negative means no failure has been reported.
int failedWith = -1;

[[noreturn]] void displayLost(const char* display)
{
    if (failedWith >= 0)
        std::_Exit(failedWith);
    if (committed) {
        std::fprintf(stderr, "knot-render: lost the X display '%s' after the picture was written to %s\n", display,
                     written.c_str());
        std::_Exit(0);
    }
    // no destructor runs past here: the temporary file goes now
    if (pending != nullptr)
        pending->abort();
    std::fprintf(stderr, "knot-render: lost the X display '%s' before the picture was written; %s is as it was\n",
                 display, written.c_str());
    std::_Exit(lostBeforeCommit);
}

}  // namespace

void watch(OutputFile& output, const std::string& target)
{
    pending = &output;
    written = target == "-" ? "standard output" : "'" + target + "'";
    committed = false;
    failedWith = -1;
    HiddenWindow::whenDisplayLost(displayLost);
}

void pictureCommitted() { committed = true; }

void failed(int status) { failedWith = status; }

}  // namespace displayloss
