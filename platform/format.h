// printf-style formatting with the conversions the programs use: %s, %c,
// %d (a 16-bit int) and %ld (an int32_t), and %% for a percent sign.  One
// formatter for both platforms, so that both print the same bytes.
#pragma once

#include <stdarg.h>
#include <stdint.h>

// Called with each run of output bytes.
using FormatSink = void (*)(void* context, const char* bytes, uint16_t count);

void format_with(FormatSink sink, void* context, const char* format, va_list arguments);

// Into a buffer of `size` bytes, always NUL-terminated; returns the length.
uint16_t format_to(char* buffer, uint16_t size, const char* format, ...);

// To standard output, through the console (console.h).
void print(const char* format, ...);
void vprint(const char* format, va_list arguments);
