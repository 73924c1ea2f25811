// Sees that CONFIG.SYS on a drive holds what the application needs:
// copies Disk 1's when there is none, or lists it and appends each
// statement the user reports missing.
#pragma once

void check_config_sys(char drive);
