// ENVVALUE NAME SIZE: looks NAME up into a buffer of SIZE bytes that,
// with the bytes after it, holds garbage first, and appends to VALUES.TXT
// what came back: "found" or "missing", the value's length up to its NUL
// ("-" when there is none within the buffer), and whether the bytes past
// the buffer were "kept".
#include "dos_services.h"
#include "text_out.h"

namespace {

constexpr uint16_t ROOM = 200;
constexpr uint16_t GUARD = 4;
char buffer[ROOM + GUARD];

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    uint16_t size = 0;
    for (const char* digit = argv[2]; *digit >= '0' && *digit <= '9'; ++digit)
        size = static_cast<uint16_t>(size * 10 + (*digit - '0'));
    if (size > ROOM)
        return 1;
    for (char& byte : buffer)
        byte = '\xff';
    const bool found = dos::environment_variable(argv[1], buffer, size);

    static char line[40];
    append_text(line, sizeof line, found ? "found " : "missing ");
    uint16_t length = 0;
    while (length < size && buffer[length])
        ++length;
    if (length < size)
        append_number(line, sizeof line, length);
    else
        append_text(line, sizeof line, "-");
    bool kept = true;
    for (uint16_t i = size; i < size + GUARD; ++i)
        kept = kept && buffer[i] == '\xff';
    append_text(line, sizeof line, kept ? " kept\r\n" : " overwritten\r\n");
    return append_to_file("VALUES.TXT", line) ? 0 : 1;
}
