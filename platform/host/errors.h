// DOS error codes for host errno values.
#pragma once

#include <stdint.h>

namespace host {

uint16_t dos_error(int error);

// A host call on the way to a path that failed for another reason than a
// name that is not there (no descriptor left, say): the path is then
// neither found nor absent.  The first such failure is kept until taken.
void note_failure(int error);
// The kept failure as a DOS error, or 0; cleared.
uint16_t take_failure();

}  // namespace host
