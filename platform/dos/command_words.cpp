// The command tail split into words for main(argc, argv).  Linked into
// the programs that read their command line; the others link
// no_command_words.cpp and keep the memory.
#include "command_words.h"
#include "psp.h"
#include "run_program.h"

namespace {

// The tail is read as at most COMMAND_TAIL_CHARS characters, so it holds
// at most one word in two of them.
constexpr int MOST_WORDS = (COMMAND_TAIL_CHARS + 1) / 2;
// The tail's characters and the NUL after them, in as many bytes as the
// PSP gives the tail (80h to FFh).
char words[128];
// The program's name, the words and the null after them.
char* word_pointers[1 + MOST_WORDS + 1];

}  // namespace

extern "C" {

char** dos_argv = word_pointers;

// Splits the tail at PSP:80h into words and returns the count, the
// program's own (empty) name included.
int dos_command_words()
{
    uint8_t length = dos::psp_byte(0x80);
    if (length > COMMAND_TAIL_CHARS)
        length = COMMAND_TAIL_CHARS;
    for (uint8_t i = 0; i < length; ++i)
        words[i] = static_cast<char>(dos::psp_byte(0x81 + i));
    words[length] = '\0';
    word_pointers[0] = words + length;   // a blank program name
    const int count = 1 + text::split_words(words, length, word_pointers + 1, MOST_WORDS);
    word_pointers[count] = nullptr;
    return count;
}

}  // extern "C"
