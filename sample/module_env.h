// What the stand-in module needs to know about how it was started, and
// the ways it can end that the installer and the launcher never use.
#pragma once

#include <stdint.h>

namespace module_env {

// Appends to `out` (NUL-terminated, `size` bytes in all) the name of the
// program file this module runs from, upper case, without directory.
void append_own_file_name(char* out, int size, char** argv);

// Appends the command tail as the module received it.
void append_command_tail(char* out, int size, int argc, char** argv);

// Appends what the platform adds to a start: on DOS the tail's count byte,
// its closing carriage return and the two file control blocks.
void append_start_details(char* out, int size);

// Appends the value of PROBE and a checksum of the whole environment.
void append_environment(char* out, int size);

// Deletes the main module's program files, KDS.COM and KDS.EXE.
void delete_main_module();

// Ends with a termination type other than a normal end, keeping
// `exit_code` in the status word's low byte where the platform can.
[[noreturn]] void end_abnormally(uint8_t exit_code);

}  // namespace module_env
