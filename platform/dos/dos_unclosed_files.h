// DOS's trigger and removal for the unclosed files (platform/
// unclosed_files.h): while one is open, Ctrl-C (INT 23h) first closes and
// deletes it, then lets DOS end the program as it would have.  The
// handler is there only while such a file is made or open, so the key
// waits keep DOS's own Ctrl-C handling.
#pragma once

#include <stdint.h>

namespace dos::unclosed_files {

// Around each create: the handler is set before it (through DOS, which
// with BREAK ON may take a Ctrl-C at that call, while nothing is made
// yet), so that a Ctrl-C DOS finds at any call after the create, the
// first included, removes the file.  Then the file is noted, or, when the
// create failed, the handler taken away again if no other file is open.
void creating();
void created(uint16_t handle, const char* path);
void not_created();
void closed(uint16_t handle);

}  // namespace dos::unclosed_files
