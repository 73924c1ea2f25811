// A fuzz input as the command tail a program gets, cut into its words by
// the splitter both platforms use.
#pragma once

#include "command_words.h"

#include <stddef.h>
#include <stdint.h>

struct CommandWords {
    char tail[128];     // what fits in the PSP's 127-byte tail, then NUL
    char* argv[66];     // the program's name, the words, a null pointer
    int argc;
};

inline void command_words_from(const uint8_t* data, size_t size, char* program, CommandWords& words)
{
    const size_t length = size < sizeof words.tail - 1 ? size : sizeof words.tail - 1;
    for (size_t i = 0; i < length; ++i)
        words.tail[i] = static_cast<char>(data[i]);
    words.tail[length] = '\0';
    words.argv[0] = program;
    words.argc = 1 + text::split_words(words.tail, static_cast<uint16_t>(length), words.argv + 1, 64);
    words.argv[words.argc] = nullptr;
}
