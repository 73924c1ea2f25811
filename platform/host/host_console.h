// The console on the host: standard input and output are DOS handles 0
// and 1.
#pragma once

#include <stdint.h>

namespace host {

// Writes to standard output; CP437 shown as UTF-8 when standard output is
// a terminal with a UTF-8 locale.  Returns the bytes taken, or -1.
long write_standard_output(const void* buffer, uint16_t count);

}  // namespace host
