// The ways the installer ends a run itself, whether the run went well or
// not: always with exit code 1.
#pragma once

#include "console.h"

[[noreturn]] inline void end_run()
{
    console::exit(1);
}

// RESTART_SCREEN, which tells how to start again, then the end.
[[noreturn]] void restart_run();

// The run's last screen: "Installation Complete" only when nothing of the
// run failed; otherwise what failed is summed up and the run restarts.
[[noreturn]] void finish_run();
