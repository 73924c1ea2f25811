// Appends to FREE.TXT the size in bytes of the largest block of
// conventional memory that DOS could still give out (48h, BX = FFFFh),
// and the size of this program's copy of the environment.
#include "dos_services.h"
#include "../text_out.h"
#include "dos/psp.h"

namespace {

// The environment block's size, from the memory control block in the
// paragraph before it.
uint32_t environment_bytes()
{
    const uint16_t segment = static_cast<uint16_t>(dos::psp_byte(0x2c) | dos::psp_byte(0x2d) << 8);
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

    uint16_t handle;
    if (dos::open_file("FREE.TXT", 2, &handle) != 0 && dos::create_file("FREE.TXT", 0, &handle) != 0)
        return 1;
    uint32_t position;
    dos::seek_file(handle, 0, 2, &position);
    uint16_t length = 0;
    while (line[length])
        ++length;
    uint16_t moved;
    dos::write_file(handle, line, length, &moved);
    dos::close_file(handle);
    return 0;
}
