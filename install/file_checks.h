// Looks for files and directories by name, and the target's directory
// made where none is.
#pragma once

#include <stdint.h>

// What a look for a name found.  A look that fails is neither: it is
// told on the console where it failed and counted (failed_steps.h).
enum class Found : uint8_t { No, Yes, Failed };

// An ordinary file of that name (not a directory, hidden or system file).
Found find_file(const char* path);

// Anything of that name, a directory included; its attributes when found.
Found find_entry(const char* path, uint16_t* attributes);

// True when the directory exists afterwards, made now or before.
bool make_directory(const char* path);
