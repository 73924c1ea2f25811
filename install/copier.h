// Copies the application's files from a diskette to the target drive.
#pragma once

#include <stdint.h>

// The most one read and one write move: a file is copied in chunks of it.
constexpr uint16_t COPY_CHUNK_BYTES = 32767;

// Copies every ordinary file that `source_pattern` matches into the
// directory `destination_path` under its own name, or, when that path is
// not a directory, onto it.  Prints each file's name, a line for each
// file that could not be copied, and the count of files copied; returns
// that count.  A source that is the target itself is not copied.
int16_t copy_matching_files(const char* source_pattern, const char* destination_path);

// How many files of the whole run could not be copied.
int16_t failed_copies();
