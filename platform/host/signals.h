// The signals that end or stop a host program, for the parts of the
// backend that must not leave things half done: the console's terminal
// mode and files being written.
#pragma once

namespace host {

// Each function must be safe in a signal handler.  `before_end` runs
// before any signal ends the program that the program does not ignore;
// `before_stop` before a stop signal (Ctrl-Z) stops it; `after_continue`
// once it goes on.  Handlers are set up on the first call.
struct SignalHooks {
    void (*before_end)();
    void (*before_stop)();
    void (*after_continue)();
};
void add_signal_hooks(const SignalHooks& hooks);

// A write past the file-size limit is one that did not fit (EFBIG, a short
// write), not the end of the program: SIGXFSZ is ignored once a file is
// opened for writing, unless the program was started with it handled
// otherwise.  In a child about to run another program,
// restore_for_program() gives it back its default (safe after fork).
void ignore_file_size_signal();
void restore_for_program();

}  // namespace host
