#include "../module_env.h"
#include "../text_out.h"
#include "text.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern char** environ;

namespace module_env {

void append_own_file_name(char* out, int size, char** argv)
{
    const char* slash = strrchr(argv[0], '/');
    char name[256];
    strncpy(name, slash ? slash + 1 : argv[0], sizeof name - 1);
    name[sizeof name - 1] = '\0';
    for (char* c = name; *c; ++c)
        *c = text::upper(*c);
    append_text(out, size, name);
}

// The host hands the tail over as arguments: put it back together.
void append_command_tail(char* out, int size, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        append_text(out, size, " ");
        append_text(out, size, argv[i]);
    }
}

void append_start_details(char*, int) {}

void append_environment(char* out, int size)
{
    const char* probe = getenv("PROBE");
    append_text(out, size, " env=");
    append_text(out, size, probe ? probe : "");
    uint16_t sum = 0;
    for (char** variable = environ; *variable; ++variable)
        for (const char* c = *variable; *c; ++c)
            sum = static_cast<uint16_t>(sum * 31 + static_cast<unsigned char>(*c));
    append_text(out, size, " sum=");
    append_number(out, size, sum);
}

void delete_main_module()
{
    unlink("KDS.COM");
    unlink("KDS.EXE");
}

// A signal is the host's abnormal end; its number stands where DOS would
// keep the exit code.
void end_abnormally(uint8_t exit_code)
{
    signal(exit_code, SIG_DFL);
    raise(exit_code);
    _exit(99);
}

}  // namespace module_env
