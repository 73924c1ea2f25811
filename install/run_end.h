// The one way the installer ends a run itself, whether the run went well
// or not.
#pragma once

#include "console.h"

// Exit code 1 for every run, the successful ones included.
[[noreturn]] inline void end_run()
{
    console::exit(1);
}
