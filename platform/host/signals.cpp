#include "signals.h"

#include <errno.h>
#include <signal.h>

namespace host {

namespace {

constexpr int MOST_HOOKS = 4;
SignalHooks hooks[MOST_HOOKS];
volatile sig_atomic_t hook_count;

// Every signal whose default action ends the program, besides the
// real-time ones, SIGRTMIN to SIGRTMAX, a range the C library sets.
const int ENDING_SIGNALS[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS,
};
const int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

bool file_size_signal_ignored;   // by this program, not from its start

void end(int signal)
{
    for (int i = 0; i < hook_count; ++i)
        if (hooks[i].before_end)
            hooks[i].before_end();
    // The default action, once this handler returns and the signal is
    // unblocked: the program ends as the signal says.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void stop(int signal)
{
    const int saved_errno = errno;
    for (int i = 0; i < hook_count; ++i)
        if (hooks[i].before_stop)
            hooks[i].before_stop();
    ::signal(signal, SIG_DFL);
    sigset_t this_one;
    sigemptyset(&this_one);
    sigaddset(&this_one, signal);
    sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
    raise(signal);   // stopped here until SIGCONT
    struct sigaction again = {};
    again.sa_handler = stop;
    sigaction(signal, &again, nullptr);
    errno = saved_errno;
}

// Also after SIGSTOP, which no handler sees.
void go_on(int)
{
    const int saved_errno = errno;
    for (int i = 0; i < hook_count; ++i)
        if (hooks[i].after_continue)
            hooks[i].after_continue();
    errno = saved_errno;
}

// A signal the program was started with ignored stays ignored.
void handle_if_default(int signal, void (*handler)(int))
{
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void add_signal_hooks(const SignalHooks& added)
{
    if (hook_count == MOST_HOOKS)
        return;
    hooks[hook_count] = added;
    hook_count = hook_count + 1;
    if (hook_count > 1)
        return;
    for (int signal : ENDING_SIGNALS)
        handle_if_default(signal, end);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        handle_if_default(signal, end);
    for (int signal : STOP_SIGNALS)
        handle_if_default(signal, stop);
    struct sigaction action = {};
    action.sa_handler = go_on;
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
}

void ignore_file_size_signal()
{
    static bool looked;
    if (looked)
        return;
    looked = true;
    struct sigaction current;
    if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    file_size_signal_ignored = sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}

void restore_for_program()
{
    if (file_size_signal_ignored) {
        struct sigaction initial = {};
        initial.sa_handler = SIG_DFL;
        sigaction(SIGXFSZ, &initial, nullptr);
    }
}

}  // namespace host
