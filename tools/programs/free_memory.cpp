// Appends to FREE.TXT the size in bytes of the largest block of
// conventional memory that DOS could still give out (48h, BX = FFFFh),
// and the size of this program's copy of the environment.
#include "dos_services.h"
#include "text_out.h"
#include "psp.h"

namespace {

// The environment block's size, from the memory control block in the
// paragraph before it.
uint32_t environment_bytes()
{
    const uint16_t segment = dos::environment_segment();
    uint16_t paragraphs;
    asm volatile("movw %1, %%es\n\t"
                 "movw %%es:3, %0\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "=r"(paragraphs)
                 : "r"(static_cast<uint16_t>(segment - 1)));
    return static_cast<uint32_t>(paragraphs) * 16;
}

}  // namespace

int main()
{
    uint16_t ax = 0x4800;
    uint16_t bx = 0xffff;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "cc");

    char line[32] = "";
    append_number(line, sizeof line, static_cast<uint32_t>(bx) * 16);
    append_text(line, sizeof line, " ");
    append_number(line, sizeof line, environment_bytes());
    append_text(line, sizeof line, "\r\n");

    return append_to_file("FREE.TXT", line) ? 0 : 1;
}
