// Questions the installer puts to DOS about the drive it installs to.
#pragma once

#include <stdint.h>

// Free bytes a first full installation needs on the target drive.
constexpr int32_t REQUIRED_FREE_BYTES = 1500000;

// Asks until a letter is typed that names a drive other than A which
// answers the free-space service; returns it in upper case.
char ask_target_drive();

// Whether `drive` (1 for A) has at least `required` bytes free.
bool has_free_space(uint8_t drive, int32_t required);

// Says the drive is too small, shows how to restart, ends with code 1.
[[noreturn]] void fail_no_space(int32_t required);
