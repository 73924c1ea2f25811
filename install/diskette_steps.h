// One step for each distribution diskette: ask for it, wait until it is
// in drive A, copy it into \kd500 on the target drive.
#pragma once

#include "target.h"

// Asks for Disk 1 unless it is in drive A already, and waits for it.
void wait_for_disk_1();

// Disks 1 to 4, then the demonstration data, each in its turn; with Disk
// 1 the batch file goes into the drive's root.
void install_diskettes(const Target& target);

// The demonstration data alone, into an existing \kd500.
void install_demo_data(const Target& target);
