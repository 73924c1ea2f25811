// Where an installation goes: the drive and the whole paths on it, made
// once from the letter the user typed and passed down as they are.
#pragma once

#include <stdint.h>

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
