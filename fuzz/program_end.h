// A fuzzed part may end the program (console::exit): in a fuzz target
// that comes back here instead, through dos::terminate.
#pragma once

#include <setjmp.h>

extern jmp_buf program_end;

// Runs `part`; false when it ended the program.
template <typename Part>
bool run_to_end(Part part)
{
    if (setjmp(program_end) != 0)
        return false;
    part();
    return true;
}

// Standard output to /dev/null: what the parts print is not looked at.
void discard_standard_output();
