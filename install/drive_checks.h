// Questions the installer puts to DOS about the drive it installs to.
#pragma once

#include <stdint.h>

#include "dos_services.h"

// The drive number given to select disk only to learn the drive count.
constexpr uint8_t DRIVE_COUNT_PROBE = 100;
// Free bytes a first full installation needs on the target drive.
constexpr int32_t REQUIRED_FREE_BYTES = 1500000;

using DiskFreeInfo = dos::DiskFreeInfo;

// Asks until a letter is typed that names a drive other than A which
// answers the free-space service; returns it in upper case.
char ask_target_drive();

// 1 when an ordinary file matches the DrivePath (not a directory, hidden
// or system file), else 0.
int16_t path_exists(char drive_letter, const char* drive_path);

// 1 when anything of that name exists, a directory included, else 0.
int16_t entry_exists(char drive_letter, const char* drive_path);

// 1 when a directory of that name exists, else 0.
int16_t directory_exists(char drive_letter, const char* drive_path);

// 0 when the directory exists afterwards, -1 when it could not be made.
int16_t make_directory(char drive_letter, const char* drive_path);

// 1 when the drive has at least `required` bytes free, else 0.
int16_t has_free_space(char drive_letter, int32_t required);

// Says the drive is too small, shows how to restart, ends with code 1.
[[noreturn]] void fail_no_space(int32_t required);
