// Appends the words the start-up code made of the command tail to
// WORDS.TXT, each in brackets, one line per run.
#include "dos_services.h"
#include "../text_out.h"

int main(int argc, char** argv)
{
    static char line[300];
    for (int i = 1; i < argc; ++i) {
        append_text(line, sizeof line, "[");
        append_text(line, sizeof line, argv[i]);
        append_text(line, sizeof line, "]");
    }
    append_text(line, sizeof line, "\r\n");

    uint16_t handle;
    if (dos::open_file("WORDS.TXT", 2, &handle) != 0 && dos::create_file("WORDS.TXT", 0, &handle) != 0)
        return 1;
    uint32_t position;
    dos::seek_file(handle, 0, 2, &position);
    uint16_t length = 0;
    while (line[length])
        ++length;
    uint16_t moved;
    dos::write_file(handle, line, length, &moved);
    dos::close_file(handle);
    return argv[argc] == nullptr ? 0 : 1;
}
