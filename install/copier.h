// Copies the application's files from a diskette to the target drive.
#pragma once

#include "dos_services.h"

#include <stdint.h>

constexpr uint16_t COPY_CHUNK_BYTES = 32767;   // most moved by one read and one write
constexpr uint16_t NAME_LIST_BYTES = 4000;     // names a pattern matched, one after another
constexpr uint16_t NAME_TABLE_SLOTS = 400;     // 399 names indexed at a time, and a null slot
constexpr uint16_t NAME_LIST_RESERVE = 66;     // free bytes each stored name must leave

// Copies what `source_pattern` matches to the DrivePath `destination` on
// `drive_letter`; returns the count of copy_matching_files.
int16_t copy_files(const char* source_pattern, char drive_letter, const char* destination);

// Copies every ordinary file that `source_pattern` matches into the
// directory `destination_path` under its own name, or, when that path is
// not a directory, onto it.  Prints each file's name and a count line;
// returns the number of names matched (0 when none did).  A source that
// is the target itself is not copied.
int16_t copy_matching_files(const char* source_pattern, const char* destination_path);

constexpr uint16_t DESTINATION_BYTES = 64;
constexpr uint16_t PATTERN_PREFIX_CHARS = 63;

// A pattern's names, gathered one name list at a time: a name that does
// not fit one list waits in the search for the next.
struct NameSearch {
    dos::FindRecord found;   // the search's own state, and the name found last
    bool pending;            // found.name is not in a list yet
    char prefix[PATTERN_PREFIX_CHARS + 2];
    uint16_t prefix_length;
};

// Starts the search (attribute 0) for `pattern`; false when nothing
// matches.
bool start_name_search(NameSearch& search, const char* pattern);

// Stores the next names the search finds in `list` of `size` bytes, each
// formed from the pattern's drive and directory and the name found, and
// ended by a zero byte, while each leaves NAME_LIST_RESERVE bytes free; an
// empty name ends the list.  Returns the number of names, 0 when the
// search has no more.
int16_t next_names(NameSearch& search, char* list, uint16_t size);

// The part of `path` after its last ':', '\' or '/', cut to 12
// characters, into `name`; returns its length.
int16_t file_name_part(const char* path, char (&name)[13]);
