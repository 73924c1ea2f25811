// Adds a statement to a text file on the target drive (CONFIG.SYS).
#pragma once

#include <stdint.h>

constexpr uint16_t APPEND_TEXT_MAX = 64;   // longest text append_line takes

// Writes `text` at the first end-of-file mark (1Ah) of the file `path`,
// or at its end when it has none, after a line end when the last
// line lacks one; creates the file only when it does not exist.  What
// stood behind the mark stays dead: a new mark follows the text when
// bytes of the old file would otherwise come after it.  Either all of it
// is written or the file is left exactly as it was, with a line saying so.
// Returns the length of `text` when it was added, 0 when not.
int16_t append_line(const char* path, const char* text);
