#include "dialogue.h"

#include "console.h"
#include "format.h"
#include "run_end.h"
#include "text.h"

#include <stdarg.h>

namespace {

constexpr uint16_t LINE_BUFFER_BYTES = 1000;
constexpr uint8_t BACKSPACE = 8;

// Input that has run out would leave a question waiting for ever (DOS
// hands out the last byte again at the end of a redirected input): say so
// and stop, as every other way out of the installer does, with code 1.
[[noreturn]] void input_ended()
{
    print("\n");
    show_error("No more input: the installation stops here");
    end_run();
}

// Text as written into the console's buffer; console::added() then shows
// what was put in one write, where a print a piece would be a write each.
void put(const char* text)
{
    console::add(nullptr, text, text::length(text));
}

void show(const char* text)
{
    put(text);
    console::added();
}

bool is_white_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

uint8_t read_one_key()
{
    uint8_t key;
    if (!console::read_key(&key))
        input_ended();
    return key;
}

void ring_bell()
{
    show("\a");
}

void press_any_key(const char* message)
{
    put("\a\n");
    put(message);
    put("\n");
    // 15, not the prompt's 25 characters: the prompt sits five columns
    // right of the centre under the message.
    static const char SPACES[] = "                                ";
    constexpr int16_t SPACES_CHARS = sizeof SPACES - 1;
    for (int16_t indent = static_cast<int16_t>((static_cast<int16_t>(text::length(message)) - 15) / 2); indent > 0;
         indent = static_cast<int16_t>(indent - SPACES_CHARS))
        console::add(nullptr, SPACES, static_cast<uint16_t>(indent < SPACES_CHARS ? indent : SPACES_CHARS));
    show("Press any key to continue");
    read_one_key();
    show("\n");
}

char ask_yes_no(const char* question)
{
    put("\n");
    put(question);
    show(" (Y/N): ");
    for (;;) {
        const uint8_t key = read_one_key();
        if (key <= ' ')
            continue;
        console::direct_output(static_cast<char>(key));
        const char answer = text::upper(static_cast<char>(key));
        if (answer == 'Y' || answer == 'N') {
            show("\n");
            return answer;
        }
        // Back onto the echo, so that the next key overwrites it.
        const char back[2] = {static_cast<char>(BACKSPACE), '\0'};
        show(back);
    }
}

int16_t ask_line(const char* prompt, char* answer, int16_t max)
{
    put("\n");
    put(prompt);
    show(" and press Return: ");
    char line[LINE_BUFFER_BYTES];
    if (console::read_line(line, sizeof line) < 0)
        input_ended();
    const char* rest = line;
    while (is_white_space(*rest))
        ++rest;
    int16_t length = static_cast<int16_t>(text::length(rest));
    for (int16_t i = 0; i < max; ++i)
        answer[i] = i < length ? rest[i] : '\0';
    if (length > max)
        length = max;
    show("\n");
    return length;
}

void show_screen(Screen screen)
{
    if (!screen)
        return;
    // The lines as written, gathered: a screen reaches DOS in as few
    // writes as the console's buffer allows.
    for (; *screen; ++screen)
        console::add(nullptr, *screen, text::length(*screen));
    console::added();
}

void show_error(const char* format, ...)
{
    put("\a***** ERROR ***** ");
    va_list arguments;
    va_start(arguments, format);
    format_with(console::add, nullptr, format, arguments);
    va_end(arguments);
    show("\n");
}
