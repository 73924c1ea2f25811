// Fixed text screens: lists of lines, each carrying its own line ends,
// ended by a null entry.  Written line by line by show_screen.
#pragma once

using Screen = const char* const*;

extern const Screen WELCOME_SCREEN;
extern const Screen REQUIREMENTS_SCREEN;
extern const Screen RESTART_SCREEN;
extern const Screen REBOOT_SCREEN;
extern const Screen COMPLETE_SCREEN;
