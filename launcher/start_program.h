// Starting one application module.
#pragma once

#include <stdint.h>

// Runs the module `name` (no drive, directory or extension) from the
// current directory, as name.COM or else name.EXE, and returns once it has
// ended: 0 when it ran, -1 when DOS refused to load it.  `arguments` is an
// argument list whose first element stands for the program's own name and
// is not passed on; `count` may be 0.
int16_t start_program(const char* name, const char* const* arguments, int16_t count);
