// The installer's command line: its first word chooses the mode, any
// other word ends the run with the input error.
#define main installer_main
#include "../install/main.cpp"
#undef main

#include "command_tail.h"
#include "program_end.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    discard_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char name[] = "";
    CommandWords words;
    command_words_from(data, size, name, words);
    InstallMode mode = Full;
    const bool returned = run_to_end([&] { mode = mode_from(words.argc, words.argv); });
    // No word: a full installation; a known one: its mode; anything else
    // ends the run.
    const bool known = words.argc < 2 || text::equal_ignoring_case(words.argv[1], "demodata") ||
                       text::equal_ignoring_case(words.argv[1], "config");
    if (returned != known || (words.argc < 2 && mode != Full))
        abort();
    return 0;
}
