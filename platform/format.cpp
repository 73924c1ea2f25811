#include "format.h"

#include "console.h"
#include "text.h"

void format_with(FormatSink sink, void* context, const char* format, va_list arguments)
{
    // The literal runs are found with one scan for the end and one for each
    // '%', and handed on whole.
    const char* p = format;
    const char* const end = format + text::length(format);
    char digits[12];
    for (;;) {
        const char* percent = text::find(p, static_cast<uint16_t>(end - p), '%');
        if (percent > p)
            sink(context, p, static_cast<uint16_t>(percent - p));
        if (percent == end)
            return;
        p = percent + 1;
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            ++p;
        }
        switch (*p) {
        case 's': {
            const char* s = va_arg(arguments, const char*);
            sink(context, s, text::length(s));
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
            sink(context, percent, is_long ? 3 : 2);
            break;
        }
        ++p;
    }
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
    if (buffer->size == 0)
        return;
    const uint16_t room = static_cast<uint16_t>(buffer->size - 1 - buffer->length);
    if (count > room)
        count = room;
    text::copy_bytes(buffer->bytes + buffer->length, bytes, count);
    buffer->length = static_cast<uint16_t>(buffer->length + count);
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
    // Straight into the console's buffer, which DOS gets in one call at
    // the end when standard output is a device.
    format_with(console::add, nullptr, format, arguments);
    console::added();
}

void print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprint(format, arguments);
    va_end(arguments);
}
