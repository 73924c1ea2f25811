// A CPU-bound run for the interpreter's speed figure: formats 10,000
// lines into LINES.TXT, and appends to TICKS.TXT the BIOS timer ticks
// (18.2 a second) that took.
#include "dos_services.h"
#include "format.h"
#include "text_out.h"
#include "dos/psp.h"

namespace {

uint32_t ticks()
{
    uint32_t value = 0;
    // Goes from the highest byte at offset 6Fh down to 6Ch, as the count is stored low byte first:
    // 34h 12h 00h 00h gives 1234h.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | dos::far_byte(0x40, static_cast<uint16_t>(0x6c + i));
    return value;
}

char buffer[4096];
// Bytes waiting in `buffer`; the next line is formatted at this offset.
uint16_t used;

void flush(uint16_t handle)
{
    uint16_t moved;
    dos::write_file(handle, buffer, used, &moved);
    used = 0;
}

}  // namespace

int main()
{
    uint16_t handle;
    if (dos::create_file("LINES.TXT", 0, &handle) != 0)
        return 1;
    const uint32_t start = ticks();
    for (int32_t line = 1; line <= 10000; ++line) {
        // Past 3996 bytes the buffer is written out first, so a line has at least 100 bytes of
        // room; the longest takes 33.
        if (used > sizeof buffer - 100)
            flush(handle);
        used = static_cast<uint16_t>(used + format_to(buffer + used, static_cast<uint16_t>(sizeof buffer - used),
                                                      "%ld: %s %d%% of %ld\r\n", line, "copied",
                                                      static_cast<int>(line % 101), line * 12345L));
    }
    // Writes the lines still buffered, before the second ticks() call, so the figure includes this
    // write and the close.
    flush(handle);
    dos::close_file(handle);
    char text[32] = "";
    append_number(text, sizeof text, ticks() - start);
    append_text(text, sizeof text, "\r\n");
    return append_to_file("TICKS.TXT", text) ? 0 : 1;
}
