// String helpers over NUL-terminated 8-bit strings.
#pragma once

#include <stdint.h>

namespace text {

inline uint16_t length(const char* s)
{
    uint16_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// ASCII letters only; every other byte stays as it is.
inline char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Copies as much of `source` as fits into `size` bytes, NUL included;
// returns the length copied.
inline uint16_t copy(char* destination, uint16_t size, const char* source)
{
    uint16_t n = 0;
    while (source[n] && n + 1 < size) {
        destination[n] = source[n];
        ++n;
    }
    if (size)
        destination[n] = '\0';
    return n;
}

// Whole strings equal when both are upper-cased.
inline bool equal_ignoring_case(const char* a, const char* b)
{
    while (*a && upper(*a) == upper(*b)) {
        ++a;
        ++b;
    }
    return upper(*a) == upper(*b);
}

}  // namespace text
