// The memory routines the compiler may call on its own, even in
// freestanding code.
#include <stddef.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count)
{
    auto* d = static_cast<unsigned char*>(destination);
    auto* s = static_cast<const unsigned char*>(source);
    // Runs upward only, so the ranges must not overlap; memmove takes those that may.
    while (count--)
        *d++ = *s++;
    return destination;
}

void* memmove(void* destination, const void* source, size_t count)
{
    auto* d = static_cast<unsigned char*>(destination);
    auto* s = static_cast<const unsigned char*>(source);
    if (d < s) {
        while (count--)
            *d++ = *s++;
    } else {
        // The destination is at or above the source, so the last byte goes first: with d = s + 1
        // and count 3, s[2] is read before d[1] overwrites it. The test has already lowered count,
        // so the indexes run 2, 1, 0.
        while (count--)
            d[count] = s[count];
    }
    return destination;
}

void* memset(void* destination, int value, size_t count)
{
    auto* d = static_cast<unsigned char*>(destination);
    // Only the low byte of value is stored: 0x1ff fills with 0xff.
    while (count--)
        *d++ = static_cast<unsigned char>(value);
    return destination;
}

int memcmp(const void* a, const void* b, size_t count)
{
    auto* p = static_cast<const unsigned char*>(a);
    auto* q = static_cast<const unsigned char*>(b);
    // Bytes compare as unsigned, so 0x80 ranks above 0x7f; a zero count compares equal.
    for (; count; --count, ++p, ++q) {
        if (*p != *q)
            return *p - *q;
    }
    return 0;
}

}  // extern "C"
