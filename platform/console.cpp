#include "console.h"

#include "dos_services.h"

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

void put(const char* bytes, uint16_t count)
{
    if (count == 0)
        return;
    if (to_device()) {
        uint16_t moved;
        dos::write_file(STANDARD_OUTPUT, bytes, count, &moved);
        return;
    }
    while (count > 0) {
        if (buffered == sizeof buffer)
            flush();
        uint16_t n = sizeof buffer - buffered;
        if (n > count)
            n = count;
        for (uint16_t i = 0; i < n; ++i)
            buffer[buffered + i] = bytes[i];
        buffered += n;
        bytes += n;
        count -= n;
    }
}

bool input_over;   // a Ctrl-Z or the end of a redirected input was read

}  // namespace

void write(const char* bytes, uint16_t count)
{
    const char* run = bytes;
    for (uint16_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n')
            continue;
        put(run, static_cast<uint16_t>(bytes + i - run));
        put("\r\n", 2);
        run = bytes + i + 1;
    }
    put(run, static_cast<uint16_t>(bytes + count - run));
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
    return dos::read_key(key);
}

void direct_output(char c)
{
    flush();
    dos::direct_console_output(c);
}

int16_t read_line(char* line, uint16_t size)
{
    flush();
    uint16_t length = 0;
    bool any = false;
    while (!input_over) {
        char c;
        uint16_t moved = 0;
        if (dos::read_file(STANDARD_INPUT, &c, 1, &moved) != 0 || moved == 0 ||
            static_cast<uint8_t>(c) == END_OF_INPUT_MARK) {
            input_over = true;
            break;
        }
        any = true;
        if (c == '\n')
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
