// How the name of a program to start is found on the host: in the working
// directory, whatever the drive map says (files go through drives.h).
#pragma once

#include <stddef.h>

namespace host {

// Resolves a DOS path relative to the working directory into a host path,
// matching each component case-insensitively against what exists, with
// '\' and '/' both separators.  A component that does not exist is taken
// upper-cased, as DOS would create it.  Returns false when the result
// does not fit.
bool resolve_dos_path(const char* dos_path, char* host_path, size_t size);

}  // namespace host
