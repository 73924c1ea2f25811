// The installer's console dialogue: the bell, key pauses, yes/no
// questions, typed lines, fixed screens and error lines.
#pragma once

#include <stdint.h>

#include "screens.h"

void ring_bell();

// One key, read without echo; returns its code.
uint8_t read_one_key();

// The bell, the message, and "Press any key to continue" under it; waits
// for one key of any kind.
void press_any_key(const char* message);

// Asks until Y or N is typed, in either case; returns 'Y' or 'N'.
char ask_yes_no(const char* question);

// Asks for a line and fills `answer` with exactly `max` characters: the
// line without its leading white space, zero-padded.  Returns how many
// characters of it count, 0 to `max`.
int16_t ask_line(const char* prompt, char* answer, int16_t max);

void show_screen(Screen screen);

// The bell, "***** ERROR ***** " and the formatted message on one line.
void show_error(const char* format, ...);
