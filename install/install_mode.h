// The installer's modes, and the one its command line asks for.
#pragma once

#include "text.h"

#include <stdint.h>

enum class InstallMode : int16_t {
    Full = 0,        // diskettes 1 to 4, the demonstration data, CONFIG.SYS
    DemoData = 1,    // the demonstration data alone, into an existing \kd500
    ConfigOnly = 2,  // the CONFIG.SYS check alone
    None = 3,        // a first word that names no mode: the input error
};

// The mode the first word names, in either case; Full without a word.
// The words after it do not count.
inline InstallMode mode_of(int argc, char** argv)
{
    if (argc < 2)
        return InstallMode::Full;
    if (text::equal_ignoring_case(argv[1], "demodata"))
        return InstallMode::DemoData;
    if (text::equal_ignoring_case(argv[1], "config"))
        return InstallMode::ConfigOnly;
    return InstallMode::None;
}
