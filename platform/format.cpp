#include "format.h"

#include "console.h"

void format_with(FormatSink sink, void* context, const char* format, va_list arguments)
{
    const char* run = format;
    const char* p = format;
    char digits[12];
    while (*p) {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p > run)
            sink(context, run, static_cast<uint16_t>(p - run));
        ++p;
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            ++p;
        }
        switch (*p) {
        case 's': {
            const char* s = va_arg(arguments, const char*);
            uint16_t n = 0;
            while (s[n])
                ++n;
            sink(context, s, n);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(arguments, int));
            sink(context, &c, 1);
            break;
        }
        case 'd': {
            const int32_t value = is_long ? va_arg(arguments, int32_t)
                                          : static_cast<int16_t>(va_arg(arguments, int));
            // Digits from the right, the magnitude unsigned so that the most
            // negative number prints too.
            uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            char* d = digits + sizeof digits;
            do {
                *--d = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude);
            if (value < 0)
                *--d = '-';
            sink(context, d, static_cast<uint16_t>(digits + sizeof digits - d));
            break;
        }
        case '%':
            sink(context, "%", 1);
            break;
        case '\0':
            return;
        default:   // not ours: shown as written
            sink(context, p - (is_long ? 2 : 1), is_long ? 3 : 2);
            break;
        }
        run = ++p;
    }
    if (p > run)
        sink(context, run, static_cast<uint16_t>(p - run));
}

namespace {

struct Buffer {
    char* bytes;
    uint16_t size;
    uint16_t length;
};

void into_buffer(void* context, const char* bytes, uint16_t count)
{
    auto* buffer = static_cast<Buffer*>(context);
    while (count-- && buffer->length + 1 < buffer->size)
        buffer->bytes[buffer->length++] = *bytes++;
}

// The pieces of one print, gathered so that the console gets them in one
// write.
struct Gathered {
    char bytes[128];
    uint16_t length;
};

void to_console(void* context, const char* bytes, uint16_t count)
{
    auto* gathered = static_cast<Gathered*>(context);
    while (count > 0) {
        if (gathered->length == sizeof gathered->bytes) {
            console::write(gathered->bytes, gathered->length);
            gathered->length = 0;
        }
        gathered->bytes[gathered->length++] = *bytes++;
        --count;
    }
}

}  // namespace

uint16_t format_to(char* bytes, uint16_t size, const char* format, ...)
{
    Buffer buffer = {bytes, size, 0};
    va_list arguments;
    va_start(arguments, format);
    format_with(into_buffer, &buffer, format, arguments);
    va_end(arguments);
    if (size)
        bytes[buffer.length] = '\0';
    return buffer.length;
}

void vprint(const char* format, va_list arguments)
{
    Gathered gathered;
    gathered.length = 0;
    format_with(to_console, &gathered, format, arguments);
    console::write(gathered.bytes, gathered.length);
}

void print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprint(format, arguments);
    va_end(arguments);
}
