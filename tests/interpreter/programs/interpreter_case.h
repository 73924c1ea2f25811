// One case of the interpreter's differential test, as the host writes it
// and run_cases.cpp runs it, natively or interpreted: an
// instruction, the registers and flags before it, and 128 bytes of memory
// that DS, ES and SS all point at while it runs (data at 0-3Fh, the stack
// at 40h-7Fh).  The instruction is followed by a jump back and, 3 bytes
// on, a jump back that also marks the case "taken", where the jumps and
// calls under test lead.
#pragma once

#include <stdint.h>

namespace interpreter_case {

constexpr int AREA_BYTES = 128;
constexpr int STACK_START = 0x40;
constexpr uint8_t NONE = 0xff;

struct Case {
    uint8_t code[16];
    uint8_t length;
    uint8_t slot_register;   // a register (0-7) that gets the instruction's address added, or NONE
    uint8_t slot_memory;     // the offset of an area word that does, or NONE
    uint8_t unused;
    uint32_t registers[8];   // EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI
    uint32_t flags;
    uint8_t area[AREA_BYTES];
};

struct Result {
    uint32_t registers[8];
    uint32_t flags;
    uint16_t es, ss, ds;     // relative to the area's segment
    uint8_t taken;
    uint8_t unused;
    uint8_t area[AREA_BYTES];
};

static_assert(sizeof(Case) == 184 && sizeof(Result) == 172);

}  // namespace interpreter_case
