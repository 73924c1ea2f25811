// Divides by zero after saying so: the processor's INT 0 (or the
// interpreter's, which raises it as a 386 does) goes to DOS's handler,
// which ends the program; the second line must never appear.
#include "dos_services.h"
#include "text.h"

namespace {

volatile int32_t divisor = 0;

void write_text(const char* text)
{
    uint16_t moved;
    dos::write_file(1, text, text::length(text), &moved);
}

}  // namespace

int main()
{
    write_text("dividing\r\n");
    const int32_t quotient = 1000 / divisor;
    write_text(quotient == 0 ? "divided: 0\r\n" : "divided\r\n");
    return 0;
}
