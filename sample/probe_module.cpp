// A stand-in for an application module.  It appends one line to LOG.TXT
// in the current directory:
//
//     NAME.EXT [tail] <platform details> env=<PROBE> sum=<checksum>
//
// and then ends as PLAN.TXT tells it.  The plan is a list of words, one
// per start of any module, taken in turn: the n-th start (counted by the
// lines already in the log) takes the n-th word.  A number is an exit
// code; A<n> is an abnormal end with exit code n; D<n> deletes the main
// module's files and ends with exit code n; K waits for a key and ends
// with 0.  Without a word for it, the module ends with 0.
#include "dos_services.h"
#include "module_env.h"
#include "text_out.h"

namespace {

constexpr uint16_t BUFFER_BYTES = 2048;
char buffer[BUFFER_BYTES];

// Reads a whole small file into buffer; 0 bytes when it is missing.
uint16_t read_small_file(const char* name)
{
    uint16_t handle;
    uint16_t length = 0;
    if (dos::open_file(name, dos::OPEN_READ, &handle) == 0) {
        uint16_t moved = 0;
        while (length < BUFFER_BYTES - 1 &&
               dos::read_file(handle, buffer + length, BUFFER_BYTES - 1 - length, &moved) == 0 &&
               moved > 0)
            length += moved;
        dos::close_file(handle);
    }
    buffer[length] = '\0';
    return length;
}

uint16_t starts_so_far()
{
    const uint16_t length = read_small_file("LOG.TXT");
    uint16_t lines = 0;
    for (uint16_t i = 0; i < length; ++i)
        lines += buffer[i] == '\n';
    return lines;
}

// The plan's word for start number `index`, copied into `word`.
void plan_word(uint16_t index, char (&word)[8])
{
    const uint16_t length = read_small_file("PLAN.TXT");
    uint16_t i = 0;
    word[0] = '\0';
    for (uint16_t n = 0;; ++n) {
        while (i < length && buffer[i] <= ' ')
            ++i;
        if (i == length)
            return;
        uint16_t w = 0;
        while (i < length && buffer[i] > ' ') {
            if (n == index && w < sizeof word - 1)
                word[w++] = buffer[i];
            ++i;
        }
        if (n == index) {
            word[w] = '\0';
            return;
        }
    }
}

uint8_t number(const char* text)
{
    uint16_t value = 0;
    while (*text >= '0' && *text <= '9')
        value = static_cast<uint16_t>(value * 10 + (*text++ - '0'));
    return static_cast<uint8_t>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    const uint16_t index = starts_so_far();

    static char line[512];
    module_env::append_own_file_name(line, sizeof line, argv);
    append_text(line, sizeof line, " [");
    module_env::append_command_tail(line, sizeof line, argc, argv);
    append_text(line, sizeof line, "]");
    module_env::append_start_details(line, sizeof line);
    module_env::append_environment(line, sizeof line);
    append_text(line, sizeof line, "\r\n");
    append_to_file("LOG.TXT", line);

    char word[8];
    plan_word(index, word);
    if (word[0] == 'A')
        module_env::end_abnormally(number(word + 1));
    if (word[0] == 'K') {
        uint8_t key;
        dos::read_key(&key);
        return 0;
    }
    if (word[0] == 'D') {
        module_env::delete_main_module();
        return number(word + 1);
    }
    return number(word);
}
