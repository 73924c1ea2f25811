// Sees that the CONFIG.SYS at `path` holds what the application needs:
// copies Disk 1's when there is none, or lists it and appends each
// statement the user reports missing.
#pragma once

void check_config_sys(const char* path);
