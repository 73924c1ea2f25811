// Writes to a newly created file gathered into large pieces: the copier
// moves 32,767 bytes at a time, which the host writes far slower than
// whole, aligned megabytes.  A file's first write goes straight through,
// so that a small file costs nothing more.  Space is reserved before a
// write is gathered, so a full disk is still reported by the write that
// does not fit (the bytes that fitted, as DOS reports them); where space
// cannot be reserved, writes go straight through.
#pragma once

#include <stdint.h>

namespace host {

// One write as DOS makes it: a full disk takes what fits and reports
// that, not an error.  Returns a DOS error or 0.
uint16_t write_through(int fd, const void* buffer, uint16_t count, uint16_t* moved);

// From now on, writes to `fd` (at its start) may be gathered.
void start_gathering(int fd);

// Whether writes to `fd` are gathered.
bool gathers(int fd);

// A write to a gathering descriptor; returns a DOS error or 0.
uint16_t gather_write(int fd, const void* buffer, uint16_t count, uint16_t* moved);

// Writes out what is gathered, before the descriptor is read, moved in or
// closed; returns a DOS error or 0.  With `finish` the descriptor gathers
// no more and gives back space reserved beyond its end.
uint16_t flush_gathered(int fd, bool finish);

}  // namespace host
