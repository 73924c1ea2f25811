// DOS's trigger and removal for the files created and not yet closed
// (platform/unclosed_files.h): while one is open, Ctrl-C (INT 23h) first
// closes and deletes it, then lets DOS end the program as it would have.
// The handler is there only while such a file is open, so the key waits
// keep DOS's own Ctrl-C handling.
#pragma once

#include <stdint.h>

namespace dos::partial_files {

void created(uint16_t handle, const char* path);
void closed(uint16_t handle);

}  // namespace dos::partial_files
