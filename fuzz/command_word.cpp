// The installer's command line: its first word chooses the mode, any
// other word ends the run with the input error.
#define main installer_main
#include "../install/main.cpp"
#undef main

#include "program_end.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    discard_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Words as the start-up code hands them over: split at blanks and
    // tabs, the first one the program's (empty) name.
    std::vector<std::string> words = {""};
    bool in_word = false;
    for (size_t i = 0; i < size && i < 126; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\0') {
            in_word = false;
            continue;
        }
        if (!in_word)
            words.emplace_back();
        words.back() += c;
        in_word = true;
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    InstallMode mode = Full;
    const bool returned = run_to_end([&] { mode = mode_from(static_cast<int>(words.size()), argv.data()); });
    // No word: a full installation; a known one: its mode; anything else
    // ends the run.
    const bool known = words.size() < 2 || text::equal_ignoring_case(argv[1], "demodata") ||
                       text::equal_ignoring_case(argv[1], "config");
    if (returned != known || (words.size() < 2 && mode != Full))
        abort();
    return 0;
}
