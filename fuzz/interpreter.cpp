// The host's stand-in command interpreter: any command line, on a drive
// C with a CONFIG.SYS, a directory and names DOS cannot see.
#define main interpreter_main
#include "../command/command_interpreter.cpp"
#undef main

#include "command_tail.h"
#include "program_end.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    discard_standard_output();
    char base[] = "/tmp/fuzz-command-XXXXXX";
    if (!mkdtemp(base))
        abort();
    const std::string c = std::string(base) + "/C";
    mkdir(c.c_str(), 0777);
    mkdir((c + "/KD500").c_str(), 0777);
    if (FILE* file = fopen((c + "/CONFIG.SYS").c_str(), "w")) {
        fputs("FILES=10\r\n\x1a" "dead", file);
        fclose(file);
    }
    setenv("DOS_DRIVE_C", c.c_str(), 1);
    if (chdir(c.c_str()) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char name[] = "command";
    CommandWords words;
    command_words_from(data, size, name, words);
    // It always ends through console::exit.
    if (run_to_end([&] { interpreter_main(words.argc, words.argv); }))
        abort();
    return 0;
}
