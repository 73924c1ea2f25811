// Where an installation goes: the drive and the whole paths on it, made
// once from the letter the user typed and passed down as they are.
#pragma once

#include <stdint.h>

#include "text.h"

// DOS numbers drives from 1 (A) where 0 means the current drive.
inline uint8_t drive_number(char letter)
{
    return static_cast<uint8_t>(text::upper(letter) - 'A' + 1);
}

// The drive a path names with its "X:", else 0, the current drive.
inline uint8_t drive_of(const char* path)
{
    return path[0] && path[1] == ':' ? drive_number(path[0]) : 0;
}

struct Target {
    char letter;                // upper case
    uint8_t drive;              // DOS's number for it
    char directory[9];          // "C:\kd500"
    // "C:\kd500\": the diskettes' files go into the directory, taken as
    // one whatever is found under its name by then, so that a directory
    // gone meanwhile fails each copy instead of taking every file as one.
    char files_into[10];
    char batch_file[11];        // "C:\kd5.bat", in the root
    char existing_data[19];     // "C:\kd500\chain.fle": data a run would overwrite
};
