// The command tail split into words for main(argc, argv).  Linked into
// the programs that read their command line; the others link
// no_command_words.cpp and keep the memory.
#include "psp.h"

namespace {

// The tail holds at most 127 characters, so at most 64 words.
char words[128];
char* word_pointers[65];

bool is_separator(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

extern "C" {

char** dos_argv = word_pointers;

// Splits the tail at PSP:80h into words at blanks and tabs, as DOS
// compilers' start-up code does, and returns the count, the program's
// own (empty) name included.
int dos_command_words()
{
    uint8_t length = dos::psp_byte(0x80);
    if (length > 126)
        length = 126;
    int count = 0;
    word_pointers[count++] = words + length;   // a blank program name
    bool in_word = false;
    for (uint8_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(dos::psp_byte(0x81 + i));
        if (c == '\r')
            break;
        if (is_separator(c)) {
            in_word = false;
            continue;
        }
        words[i] = c;
        if (!in_word)
            word_pointers[count++] = words + i;
        in_word = true;
    }
    word_pointers[count] = nullptr;
    return count;
}

}  // extern "C"
