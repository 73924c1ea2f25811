// String helpers over NUL-terminated 8-bit strings.
//
// On DOS (the build defines DOS_PLATFORM) the scans and copies are single
// string instructions (repne scasb, rep movsb): an 80386 runs them at its
// own pace, and on an older processor the interpreter hands each to the
// 8086's own instruction, a whole string for the price of one.  The
// direction flag is clear, as the compiler's calling convention keeps it,
// and ES = DS in the one segment.  The host has them in plain C++.
#pragma once

#include <stdint.h>

namespace text {

#if defined(DOS_PLATFORM)

inline uint16_t length(const char* s)
{
    uint16_t left = 0xffff;
    asm("repne scasb" : "+D"(s), "+c"(left) : "a"(0) : "cc", "memory");
    return static_cast<uint16_t>(0xfffe - left);
}

// The first `c` among the `count` bytes at `s`, or s + count.
inline const char* find(const char* s, uint16_t count, char c)
{
    if (count == 0)
        return s;
    bool found;
    asm("repne scasb" : "+D"(s), "+c"(count), "=@ccz"(found) : "a"(c) : "memory");
    return found ? s - 1 : s;
}

inline void copy_bytes(char* destination, const char* source, uint16_t count)
{
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
}

// As copy_bytes; returns the end of what was copied, where DI is left.
inline char* append(char* destination, const char* source, uint16_t count)
{
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

// As append, each LF stored as CR LF: a loop of 16-bit instructions, one
// pass a line, the cheapest there is on the interpreter.
inline char* append_lines(char* destination, const char* source, uint16_t count)
{
    if (count == 0)
        return destination;
    // Each pass: the scan for LF, then one copy of the run and its LF, the
    // LF's place given to CR and the LF stored after it.
    asm volatile("1:\n\t"
                 "movw %%di, %%bx\n\t"
                 "movw %%si, %%di\n\t"
                 "repne scasb\n\t"
                 "movw %%cx, %%dx\n\t"   // what is left after the run
                 "movw %%di, %%cx\n\t"
                 "movw %%bx, %%di\n\t"
                 "jne 2f\n\t"            // the flags are still the scan's
                 "subw %%si, %%cx\n\t"
                 "rep movsb\n\t"
                 "movb $13, -1(%%di)\n\t"
                 "stosb\n\t"
                 "movw %%dx, %%cx\n\t"
                 "testw %%cx, %%cx\n\t"
                 "jnz 1b\n\t"
                 "jmp 3f\n"
                 "2:\n\t"                // no LF: the rest as it is
                 "subw %%si, %%cx\n\t"
                 "rep movsb\n"
                 "3:"
                 : "+S"(source), "+D"(destination), "+c"(count)
                 : "a"(static_cast<uint8_t>('\n'))
                 : "bx", "dx", "cc", "memory");
    return destination;
}

#else

inline uint16_t length(const char* s)
{
    uint16_t n = 0;
    while (s[n])
        ++n;
    return n;
}

inline const char* find(const char* s, uint16_t count, char c)
{
    while (count && *s != c) {
        ++s;
        --count;
    }
    return s;
}

inline void copy_bytes(char* destination, const char* source, uint16_t count)
{
    while (count--)
        *destination++ = *source++;
}

inline char* append(char* destination, const char* source, uint16_t count)
{
    copy_bytes(destination, source, count);
    return destination + count;
}

inline char* append_lines(char* destination, const char* source, uint16_t count)
{
    while (count--) {
        if (*source == '\n')
            *destination++ = '\r';
        *destination++ = *source++;
    }
    return destination;
}

#endif

// ASCII letters only; every other byte stays as it is.
[[gnu::always_inline]] inline char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// DOS's number for the drive `letter` names: 1 for A to 26 for Z, in
// either case; NOT_A_DRIVE for any other byte, a number DOS takes for no
// drive, where the arithmetic alone would give '@' 0, the current drive.
constexpr uint8_t NOT_A_DRIVE = 0xff;
[[gnu::always_inline]] inline uint8_t drive_number(char letter)
{
    const uint8_t index = static_cast<uint8_t>((static_cast<uint8_t>(letter) & ~0x20) - 'A');
    return index < 26 ? static_cast<uint8_t>(index + 1) : NOT_A_DRIVE;
}

// A path's separator: DOS takes '/' wherever it takes '\'.
[[gnu::always_inline]] inline bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// The drive a path's "X:" names, as drive_number gives it; 0, the
// current drive, when it has none.
[[gnu::always_inline]] inline uint8_t drive_of(const char* path)
{
    return path[0] && path[1] == ':' ? drive_number(path[0]) : 0;
}

// Copies as much of `source` as fits into `size` bytes, NUL included;
// returns the length copied.
inline uint16_t copy(char* destination, uint16_t size, const char* source)
{
    if (size == 0)
        return 0;
    uint16_t n = length(source);
    if (n > size - 1)
        n = static_cast<uint16_t>(size - 1);
    copy_bytes(destination, source, n);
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
