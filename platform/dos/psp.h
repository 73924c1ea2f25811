// The program segment prefix: the first 256 bytes of the program's one
// segment, where DOS leaves the command tail and the file control blocks.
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

}  // namespace dos
