// Appends the words the start-up code made of the command tail to
// WORDS.TXT, each in brackets, one line per run.
#include "dos_services.h"
#include "text_out.h"

int main(int argc, char** argv)
{
    static char line[300];
    for (int i = 1; i < argc; ++i) {
        append_text(line, sizeof line, "[");
        append_text(line, sizeof line, argv[i]);
        append_text(line, sizeof line, "]");
    }
    append_text(line, sizeof line, "\r\n");

    if (!append_to_file("WORDS.TXT", line))
        return 1;
    return argv[argc] == nullptr ? 0 : 1;
}
