// Standard input as the installer's dialogue reads it: keys for the
// yes/no questions and key waits, lines for the drive letter, and the end
// of the input, which ends the run.  The console's own state is reset
// for each input, so it is built into this target.
#include "../platform/console.cpp"

#include "dialogue.h"
#include "program_end.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

void reset_console()
{
    console::buffered = 0;
    console::input_over = false;
    console::output_kind = console::Output::Unknown;
}

// The input through a pipe as standard input, as a redirected file.
void feed_standard_input(const uint8_t* data, size_t size)
{
    int ends[2];
    if (pipe(ends) != 0)
        abort();
    if (write(ends[1], data, size) != static_cast<ssize_t>(size))
        abort();
    close(ends[1]);
    dup2(ends[0], 0);
    close(ends[0]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    discard_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 60000)
        return 0;
    // The first byte chooses the questions, two bits each, in turn.
    const uint8_t plan = data[0];
    feed_standard_input(data + 1, size - 1);
    reset_console();
    run_to_end([plan] {
        for (int step = 0;; step = (step + 1) % 4) {
            switch (plan >> (2 * step) & 3) {
            case 0: {
                const char answer = ask_yes_no("Do you wish to continue?");
                if (answer != 'Y' && answer != 'N')
                    abort();
                break;
            }
            case 1: {
                char answer[8];
                const int16_t length = ask_line("Type it", answer, 1 + plan % 7);
                if (length < 0 || length > 1 + plan % 7)
                    abort();
                break;
            }
            case 2:
                press_any_key("Please insert Disk 1 of 4 Diskette in drive A");
                break;
            default: {
                char line[16];
                if (console::read_line(line, sizeof line) < 0)
                    console::exit(1);
                break;
            }
            }
        }
    });
    return 0;
}
