#include "FatalSignals.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int namedSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGABRT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
                                SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// The handler may run on any thread that does not block the signal, so the
// record is read through lock-free atomics. A slot is claimed by one exchange, so
// that two threads opening files at once never take the same one, and is marked
// ready only once its path is complete: the handler removes ready paths alone.
enum SlotState : int { slotFree, slotClaimed, slotReady };
constexpr int slotCount = 8;
char paths[slotCount][PATH_MAX];
std::atomic<int> states[slotCount];
static_assert(std::atomic<int>::is_always_lock_free);

template <typename F>
void forEachFatalSignal(F f)
{
    for (int s : namedSignals)
        f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        f(s);
}

sigset_t fatalSet()
{
    sigset_t set;
    sigemptyset(&set);
    forEachFatalSignal([&](int s) { sigaddset(&set, s); });
    return set;
}

extern "C" void removeTemporariesAndDie(int signalNumber)
{
    for (int i = 0; i < slotCount; ++i)
        if (states[i].load() == slotReady)
            unlink(paths[i]);
    // the default action again, delivered once this handler returns and the signal is unblocked,
    // so that the parent learns which signal ended the process
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    raise(signalNumber);
}

}  // namespace

void removeTemporaryFilesOnFatalSignals()
{
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndDie;
    // one cleanup at a time, whichever signals arrive together
    action.sa_mask = fatalSet();
    forEachFatalSignal([&](int s) {
        struct sigaction previous {};
        if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaction(s, &action, nullptr);
    });
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int rememberTemporaryFile(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    for (int i = 0; i < slotCount; ++i) {
        int expected = slotFree;
        if (states[i].compare_exchange_strong(expected, slotClaimed)) {
            std::memcpy(paths[i], path, length + 1);
            states[i].store(slotReady);
            return i;
        }
    }
    return -1;
}

void forgetTemporaryFile(int slot)
{
    if (slot >= 0 && slot < slotCount)
        states[slot].store(slotFree);
}

FatalSignalsBlocked::FatalSignalsBlocked()
{
    const sigset_t set = fatalSet();
    pthread_sigmask(SIG_BLOCK, &set, &saved);
}

FatalSignalsBlocked::~FatalSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved, nullptr); }
