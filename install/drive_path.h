// A DrivePath is a path literal whose first character is a blank
// placeholder for the drive letter, such as " :\\kd500".  Operations copy
// it into a buffer of their own and put the letter in; the caller's text
// never changes.
#pragma once

#include <stdint.h>

#include "text.h"

inline void place_drive_path(char* buffer, uint16_t size, char drive_letter, const char* drive_path)
{
    text::copy(buffer, size, drive_path);
    if (size > 1 && buffer[0])
        buffer[0] = drive_letter;
}
