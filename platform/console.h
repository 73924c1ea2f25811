// Standard output and input as the programs use them.
//
// Output is in text mode: each "\n" goes out as CR LF.  It is unbuffered
// when standard output is a character device, so a prompt shows before the
// read that follows it.  Otherwise it is buffered, and flushed before
// every key or line read, every direct console write, every child program
// and at exit, so that a file receives what a screen would show, in the
// same order.
#pragma once

#include <stdint.h>

namespace console {

void write(const char* bytes, uint16_t count);
// A write in pieces: each piece added (the context unused, so that add
// serves as a FormatSink), then added() once, which shows them on a device
// in one call.
void add(void* context, const char* bytes, uint16_t count);
void added();
void flush();

// One key without echo (DOS 08h); false at the end of the input (NUL
// included).
bool read_key(uint8_t* key);

// One character straight to the screen (DOS 06h), past the buffer.
void direct_output(char c);

// One line of standard input: carriage returns dropped, the line feed
// not stored, Ctrl-Z (1Ah) the end of the input.  A file or pipe is read a
// byte at a time, so that nothing after the line feed is taken; a
// character device a line at a time, so that DOS's line input edits it.
// NUL counts as input that has ended.  Stores at most size - 2
// characters and then two zero bytes; the rest of a longer line is read
// and dropped.  Returns the characters stored, or -1 when the input has
// ended before the line began.
int16_t read_line(char* buffer, uint16_t size);

// Flushes standard output and ends the program.
[[noreturn]] void exit(uint8_t code);

}  // namespace console
