// Bounded appends into a NUL-terminated buffer, for the stand-in module
// and the small DOS programs of the tests and the tools.
#pragma once

#include <stdint.h>

#include "dos_services.h"

inline void append_text(char* out, int size, const char* text)
{
    int length = 0;
    while (out[length])
        ++length;
    while (*text && length < size - 1)
        out[length++] = *text++;
    out[length] = '\0';
}

inline void append_number(char* out, int size, uint32_t value)
{
    char digits[11];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    char text[11];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    append_text(out, size, text);
}

// Appends `line` to the file `name`, creating it when it is missing.
inline bool append_to_file(const char* name, const char* line)
{
    uint16_t handle;
    if (dos::open_file(name, dos::OPEN_READ_WRITE, &handle) != 0 && dos::create_file(name, 0, &handle) != 0)
        return false;
    uint32_t position;
    dos::seek_file(handle, 0, dos::SEEK_FROM_END, &position);
    uint16_t length = 0;
    while (line[length])
        ++length;
    uint16_t moved;
    dos::write_file(handle, line, length, &moved);
    dos::close_file(handle);
    return true;
}
