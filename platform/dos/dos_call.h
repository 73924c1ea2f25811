// The one INT 21h call of the DOS backend's C++ code (the start-up code
// and dos_exec, in assembly, make their own): the registers a service
// takes go in through a block, and what DOS leaves in them comes back
// through it.  Always inline, and a register the service does not set
// costs no instruction.
//
// What a call lets DOS change is declared, not assumed: an operand DOS
// may change costs a save and a restore where the register is one every
// function gives back as it found it (BX, SI, DI), and keeps a value the
// service still needs out of it.  So BX is only in the block of the
// services that set or read it, CX and DX are inputs only unless the
// service says DOS changes them (Changes), CX is in no block of the
// services that take none, and SI and DI are operands of the services
// that take them alone.  A segment register is an operand only of the
// services that take or give another segment than the program's (DS in,
// ES out), and is the program's own again before the call's statement
// ends.  The compiler takes an operand list only as written out, so the
// call is one asm statement for each list.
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

// AX, CX and DX.
struct Registers {
    uint16_t ax;
    uint16_t cx = unset_cx(), dx = unset_dx();
};

// AX to DX, for the services that set or read BX.
struct RegistersWithBx {
    uint16_t ax;
    uint16_t bx = unset_bx(), cx = unset_cx(), dx = unset_dx();
};

// AX and DX alone, for a service that takes no CX (25h and 35h, an
// interrupt vector's): a block that names no CX leaves a value the
// caller keeps there where it is.
struct RegistersAxDx {
    uint16_t ax;
    uint16_t dx = unset_dx();
};

// What DOS changes in a call besides AX and the flags, as the service
// declares it: DOS keeps every register it returns nothing in, and one
// it keeps is an input only, so that a value the service still needs
// may stay in it across the call.
enum Changes : uint8_t {
    CHANGES_AX = 0,
    CHANGES_CX_DX = 1,
    CHANGES_SI = 2,
};

// Calls INT 21h with the block's registers and puts DOS's back into it;
// true when DOS set the carry flag (then AX holds the error code).
template <Changes changes = CHANGES_AX>
[[gnu::always_inline]] inline bool call_dos(Registers& r)
{
    bool carry;
    if constexpr (changes & CHANGES_CX_DX)
        asm volatile("int $0x21" : "+a"(r.ax), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry) : : "memory");
    else
        asm volatile("int $0x21" : "+a"(r.ax), "=@ccc"(carry) : "c"(r.cx), "d"(r.dx) : "memory");
    return carry;
}

// The same with BX, which DOS may change with CX and DX: a service that
// sets or reads BX already keeps it for its caller.
[[gnu::always_inline]] inline bool call_dos(RegistersWithBx& r)
{
    bool carry;
    asm volatile("int $0x21" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry) : : "memory");
    return carry;
}

// The same for a service that also takes DS:SI and ES:DI (ES is DS in
// the tiny model); DOS keeps DI, and SI unless the service says it
// changes it; neither is read back.
template <Changes changes = CHANGES_AX>
[[gnu::always_inline]] inline bool call_dos(Registers& r, const void* si, void* di)
{
    bool carry;
    if constexpr (changes & CHANGES_SI)
        asm volatile("int $0x21" : "+a"(r.ax), "+S"(si), "=@ccc"(carry) : "c"(r.cx), "d"(r.dx), "D"(di) : "memory");
    else
        asm volatile("int $0x21" : "+a"(r.ax), "=@ccc"(carry) : "c"(r.cx), "d"(r.dx), "S"(si), "D"(di) : "memory");
    return carry;
}

// The same for a service that takes DS:SI alone, which DOS keeps.
[[gnu::always_inline]] inline bool call_dos(Registers& r, const void* si)
{
    bool carry;
    asm volatile("int $0x21" : "+a"(r.ax), "=@ccc"(carry) : "c"(r.cx), "d"(r.dx), "S"(si) : "memory");
    return carry;
}

// The same for the AX and DX block.
[[gnu::always_inline]] inline bool call_dos(RegistersAxDx& r)
{
    bool carry;
    asm volatile("int $0x21" : "+a"(r.ax), "=@ccc"(carry) : "d"(r.dx) : "memory");
    return carry;
}

// The same with DS another segment than the program's, for a service
// that takes DS:DX (25h, to put a vector's old value back): DS is that
// segment for the call alone, since the program's code takes it for its
// own.
[[gnu::always_inline]] inline bool call_dos_with_ds(RegistersAxDx& r, uint16_t ds)
{
    bool carry;
    asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(r.ax), "=@ccc"(carry)
                 : "rm"(ds), "d"(r.dx)
                 : "memory");
    return carry;
}

// The same for a service that gives a far pointer back in ES:BX (35h):
// BX and ES come out through `bx` and `es`, and ES is the program's own
// again after the call.  BX is set before ES is stored, so no address
// may be held in it (&).
[[gnu::always_inline]] inline bool call_dos_giving_es_bx(RegistersAxDx& r, uint16_t* bx, uint16_t* es)
{
    bool carry;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %2\n\tpopw %%es"
                 : "+a"(r.ax), "=&b"(*bx), "=rm"(*es), "=@ccc"(carry)
                 : "d"(r.dx)
                 : "memory");
    return carry;
}

// The usual result of a service: 0, or DOS's error code.
template <typename Block>
[[gnu::always_inline]] inline uint16_t error_of(Block& r)
{
    return call_dos(r) ? r.ax : 0;
}

// The same for a service that returns a value in AX: it goes to *value
// only when the call succeeds.
template <typename Block>
[[gnu::always_inline]] inline uint16_t result_of(Block& r, uint16_t* value)
{
    if (call_dos(r))
        return r.ax;
    *value = r.ax;
    return 0;
}

// Offset of a near pointer in the program's one segment.
inline uint16_t offset_of(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace dos
