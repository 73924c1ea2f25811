#include "console.h"

#include "dos_services.h"
#include "text.h"

namespace console {

namespace {

constexpr uint16_t STANDARD_INPUT = 0;
constexpr uint16_t STANDARD_OUTPUT = 1;
constexpr uint8_t END_OF_INPUT_MARK = 0x1a;

char buffer[512];
uint16_t buffered;

enum class Output : uint8_t { Unknown, Device, File };
Output output_kind = Output::Unknown;

bool to_device()
{
    if (output_kind == Output::Unknown) {
        uint16_t information = 0;
        const bool device = dos::device_information(STANDARD_OUTPUT, &information) == 0 &&
                            (information & dos::DEVICE_IS_CHARACTER);
        output_kind = device ? Output::Device : Output::File;
    }
    return output_kind == Output::Device;
}

enum class Input : uint8_t { Unknown, Device, Nul, File };
Input input_kind = Input::Unknown;

Input input()
{
    if (input_kind == Input::Unknown) {
        uint16_t information = 0;
        if (dos::device_information(STANDARD_INPUT, &information) != 0 ||
            !(information & dos::DEVICE_IS_CHARACTER))
            input_kind = Input::File;
        else
            input_kind = information & dos::DEVICE_IS_NUL ? Input::Nul : Input::Device;
    }
    return input_kind;
}

bool input_over;   // a Ctrl-Z or the end of a redirected input was read

}  // namespace

// Each "\n" stored as CR LF.  The usual piece fits in half the room left,
// so it fits even if it is all line ends, and goes in at once; a longer
// one goes in parts that do, the buffer emptied when it has no room for a
// CR LF.
void add(void*, const char* bytes, uint16_t count)
{
    uint16_t piece;
    while (count > (piece = static_cast<uint16_t>(sizeof buffer - buffered) / 2)) {
        if (piece == 0) {
            flush();
            continue;
        }
        add(nullptr, bytes, piece);
        bytes += piece;
        count = static_cast<uint16_t>(count - piece);
    }
    buffered = static_cast<uint16_t>(text::append_lines(buffer + buffered, bytes, count) - buffer);
}

void added()
{
    // A device shows each write at once, in one call.
    if (to_device())
        flush();
}

void write(const char* bytes, uint16_t count)
{
    add(nullptr, bytes, count);
    added();
}

void flush()
{
    if (buffered == 0)
        return;
    uint16_t moved;
    dos::write_file(STANDARD_OUTPUT, buffer, buffered, &moved);
    buffered = 0;
}

bool read_key(uint8_t* key)
{
    flush();
    // NUL never yields a key: DOS would wait for ever.
    if (input() == Input::Nul)
        return false;
    return dos::read_key(key);
}

void direct_output(char c)
{
    flush();
    dos::direct_console_output(c);
}

namespace {

// A character device is read a whole line at a time, so that DOS's own
// line input does the typing, echo and editing.  What one read returned
// beyond the end of its line waits here for the next line read.
constexpr uint16_t DEVICE_LINE_BYTES = 130;   // DOS's 128-byte line, then LF
char device_bytes[DEVICE_LINE_BYTES];
uint16_t device_next, device_end;
bool device_full_read;   // the bytes come from a read that filled its count
bool skip_line_feed;     // a CR ended the last line; its LF may follow late

// The next input byte; false at the end of the input.  *line_end is set
// when the byte is a CR that ends its line by itself: the last byte of a
// device read that DOS cut at its count, with the LF left out.
bool next_byte(char* c, bool* line_end)
{
    *line_end = false;
    uint16_t moved = 0;
    if (input() == Input::Nul)
        return false;
    if (input() == Input::File)
        return dos::read_file(STANDARD_INPUT, c, 1, &moved) == 0 && moved == 1;
    for (;;) {
        if (device_next == device_end) {
            if (dos::read_file(STANDARD_INPUT, device_bytes, DEVICE_LINE_BYTES, &moved) != 0 || moved == 0)
                return false;
            device_next = 0;
            device_end = moved;
            device_full_read = moved == DEVICE_LINE_BYTES;
        }
        *c = device_bytes[device_next++];
        if (skip_line_feed) {
            skip_line_feed = false;
            if (*c == '\n')
                continue;
        }
        if (*c == '\r' && device_full_read && device_next == device_end) {
            *line_end = true;
            skip_line_feed = true;
        }
        return true;
    }
}

}  // namespace

int16_t read_line(char* line, uint16_t size)
{
    flush();
    uint16_t length = 0;
    bool any = false;
    while (!input_over) {
        char c;
        bool line_end;
        if (!next_byte(&c, &line_end) || static_cast<uint8_t>(c) == END_OF_INPUT_MARK) {
            input_over = true;
            break;
        }
        any = true;
        if (c == '\n' || line_end)
            break;
        if (c == '\r')
            continue;
        if (length + 2 < size)
            line[length++] = c;
    }
    if (size >= 2) {
        line[length] = '\0';
        line[length + 1] = '\0';
    }
    return any || length ? static_cast<int16_t>(length) : -1;
}

void exit(uint8_t code)
{
    flush();
    dos::terminate(code);
}

}  // namespace console
