// The command tail split into words for main(argc, argv).  Linked into
// the programs that read their command line; the others link
// no_command_words.cpp and keep the memory.
#include "command_words.h"
#include "psp.h"

namespace {

// The tail holds at most 127 characters, so at most 64 words.
char words[128];
char* word_pointers[65];

}  // namespace

extern "C" {

char** dos_argv = word_pointers;

// Splits the tail at PSP:80h into words and returns the count, the
// program's own (empty) name included.
int dos_command_words()
{
    uint8_t length = dos::psp_byte(0x80);
    if (length > 126)
        length = 126;
    for (uint8_t i = 0; i < length; ++i)
        words[i] = static_cast<char>(dos::psp_byte(0x81 + i));
    words[length] = '\0';
    word_pointers[0] = words + length;   // a blank program name
    const int count = 1 + text::split_words(words, length, word_pointers + 1, 63);
    word_pointers[count] = nullptr;
    return count;
}

}  // extern "C"
