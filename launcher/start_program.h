// Starting one application module.
#pragma once

#include <stdint.h>

// Runs the module `name` (no drive, directory or extension) from the
// current directory, as name.COM or else name.EXE, and returns once it has
// ended, or at once when DOS refused to load it (which leaves no status
// for child_status).  `tail` is its command tail as DOS hands it over
// (" P": a blank, then the word).
void start_program(const char* name, const char* tail);
