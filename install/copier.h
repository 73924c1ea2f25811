// Copies the application's files from a diskette to the target drive.
#pragma once

#include <stdint.h>

// The most one read and one write move: a file is copied in chunks of it.
constexpr uint16_t COPY_CHUNK_BYTES = 32767;
// The copier's buffer, which append_line borrows: the two never run at
// once.
extern char copy_buffer[COPY_CHUNK_BYTES];

// The names a pattern matched go into one list of fixed size, indexed by
// one table.  The limits are kept as they are on purpose: 4,000 bytes with
// 66 of them always left free take at least 245 names of a diskette
// root's form ("a:\" and up to 12 characters, 16 bytes with the zero),
// more than the 224 entries of a 5.25-inch diskette's root; the table indexes
// 399 names at a time and keeps a null slot.  Names beyond either wait
// for the next list or round, so no limit loses a file.
constexpr uint16_t NAME_LIST_BYTES = 4000;
constexpr uint16_t NAME_TABLE_SLOTS = 400;
constexpr uint16_t NAME_LIST_RESERVE = 66;
constexpr uint16_t INDEXED_NAMES = NAME_TABLE_SLOTS - 1;

// What a copy does with a destination file that exists already.
enum class Existing : uint8_t { Replaced, Kept };

// Copies every ordinary file that `source_pattern` matches into the
// directory `destination_path` names when it ends in ':', '\' or '/'
// (or is empty), under the file's own name, and otherwise onto that one
// file: a directory there fails the copy.  Prints each file's name, a
// line for each file that could not be copied, and the count of files
// copied; returns that count.  A source that is the target itself is not
// copied.  A pattern with no wildcard that matches nothing is a file not
// copied; a search that fails is a failed step (failed_steps.h).
int16_t copy_matching_files(const char* source_pattern, const char* destination_path,
                            Existing existing = Existing::Replaced);

// How many files of the whole run could not be copied.
int16_t failed_copies();
