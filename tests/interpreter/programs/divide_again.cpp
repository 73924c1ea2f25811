// DIVAGAIN.EXE: a divide by zero whose INT 0 handler (divide_handler.S)
// sets the divisor and returns to the divide, which then runs again, as a
// 386 runs it: the handler sees the divide's own address, once, and the
// quotient is 1000 / 4.  Writes what it saw; the vector is put back.
#include "console.h"
#include "dos_services.h"
#include "format.h"

extern "C" {
uint16_t divide_again();
void divide_handler();
extern uint8_t divide_instruction[];
extern volatile uint16_t divide_frame_ip, divide_faults;
}

namespace {

void set_divide_vector(uint16_t segment, uint16_t offset)
{
    asm volatile("pushw %%ds\n\tmovw %1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500)), "r"(segment), "d"(offset)
                 : "cc", "memory");
}

}  // namespace

int main()
{
    uint16_t old_segment, old_offset, segment;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(old_segment), "=b"(old_offset)
                 : "a"(static_cast<uint16_t>(0x3500))
                 : "cc");
    asm("movw %%cs, %0" : "=r"(segment));
    set_divide_vector(segment, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&divide_handler)));
    const uint16_t quotient = divide_again();
    set_divide_vector(old_segment, old_offset);
    const bool at_divide = divide_frame_ip == static_cast<uint16_t>(reinterpret_cast<uintptr_t>(divide_instruction));
    print("quotient %d after %d fault(s), pushed address %s\n", quotient, divide_faults,
          at_divide ? "the divide's" : "elsewhere");
    console::flush();
    return 0;
}
