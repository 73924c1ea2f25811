// Adds a statement to a text file on the target drive (CONFIG.SYS).
#pragma once

#include <stdint.h>

constexpr uint16_t APPEND_TEXT_MAX = 64;   // longest text append_line takes

// Writes `text` at the first end-of-file mark (1Ah) of the file `path`,
// or at its end when it has none, after a line end when the last line
// lacks one (or its CR alone); the mark and whatever follows it move on
// behind the text.  Creates the file only where none is.  Either all of
// it is written or the file is left exactly as it was, with a line
// saying so; so is a file whose part from the mark on does not fit the
// copier's buffer with the text.  Returns the length of `text` when it
// was added, 0 when not.
int16_t append_line(const char* path, const char* text);
