// Starting a program the way both programs here start theirs.
#pragma once

#include <stdint.h>

// The most a command tail holds: 127 bytes less the carriage return.
constexpr uint16_t COMMAND_TAIL_CHARS = 126;

// Runs `program` (its file name, extension included) with the command
// tail `tail`, as given and cut to COMMAND_TAIL_CHARS, two blank file
// control blocks and a copy of our environment, and returns once it has
// ended: 0, or DOS's error code when it could not be started.
uint16_t run_program(const char* program, const char* tail);
