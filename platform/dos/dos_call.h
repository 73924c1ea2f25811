// The one INT 21h call of the DOS backend: the registers a service takes
// go in through a block, and what DOS leaves in them comes back through
// it.  Always inline, and a register the service does not set costs no
// instruction.  The one cost against an asm statement of each service's
// own: BX, which the block lets any call change, is saved and restored
// by the services that do not use it, a few bytes each.
#pragma once

#include <stdint.h>

namespace dos {

// A register's value that the service does not set: whatever the register
// holds (the empty asm statements load nothing).
[[gnu::always_inline]] inline uint16_t unset_bx()
{
    uint16_t value;
    asm volatile("" : "=b"(value));
    return value;
}
[[gnu::always_inline]] inline uint16_t unset_cx()
{
    uint16_t value;
    asm volatile("" : "=c"(value));
    return value;
}
[[gnu::always_inline]] inline uint16_t unset_dx()
{
    uint16_t value;
    asm volatile("" : "=d"(value));
    return value;
}

struct Registers {
    uint16_t ax;
    uint16_t bx = unset_bx(), cx = unset_cx(), dx = unset_dx();
};

// Calls INT 21h with the block's registers and puts DOS's back into it;
// true when DOS set the carry flag (then AX holds the error code).
[[gnu::always_inline]] inline bool call_dos(Registers& r)
{
    bool carry;
    asm volatile("int $0x21" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry) : : "memory");
    return carry;
}

// The same for a service that also takes DS:SI and ES:DI (ES is DS in
// the tiny model); SI and DI are not read back.
[[gnu::always_inline]] inline bool call_dos(Registers& r, const void* si, void* di)
{
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(si), "+D"(di), "=@ccc"(carry)
                 :
                 : "memory");
    return carry;
}

// The usual result of a service: 0, or DOS's error code.
[[gnu::always_inline]] inline uint16_t error_of(Registers& r)
{
    return call_dos(r) ? r.ax : 0;
}

// Offset of a near pointer in the program's one segment.
inline uint16_t offset_of(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace dos
