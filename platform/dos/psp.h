// The program segment prefix, the first 256 bytes of the program's one
// segment, where DOS leaves the command tail, the file control blocks and
// the environment's segment; and bytes of other segments.
#pragma once

#include <stdint.h>

namespace dos {

inline uint8_t psp_byte(uint16_t offset)
{
    // The PSP lies at offset 0 of our segment; hide the address from the
    // compiler, which would take it for a null pointer.
    uintptr_t address = offset;
    asm("" : "+r"(address));
    return *reinterpret_cast<const volatile uint8_t*>(address);
}

// A byte of another segment, such as the environment's.
inline uint8_t far_byte(uint16_t segment, uint16_t offset)
{
    uint8_t value;
    asm volatile("movw %1, %%es\n\t"
                 "movb %%es:(%%bx), %0\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset));
    return value;
}

inline uint16_t environment_segment()
{
    return static_cast<uint16_t>(psp_byte(0x2c) | psp_byte(0x2d) << 8);
}

}  // namespace dos
