// One step for each distribution diskette: ask for it, wait until it is
// in drive A, copy it into \kd500 on the target drive.
#pragma once

#include <stdint.h>

// Room for the longest diskette request (69 characters).
constexpr uint16_t DISKETTE_PROMPT_BYTES = 80;

// Returns once `probe_path` (an ordinary file in drive A) is found; shows
// `prompt` and waits for a key until then.  With `always_prompt` 1 the
// request is shown at least once, even when the file is already there.
void wait_for_diskette(const char* prompt, const char* probe_path, int16_t always_prompt);

// Asks for Disk 1 unless it is in drive A already, and waits for it.
void wait_for_disk_1();

void install_disk_1(char drive_letter);
void install_disk_2(char drive_letter);
void install_disk_3(char drive_letter);
void install_disk_4(char drive_letter);
void install_demo_data(char drive_letter);
