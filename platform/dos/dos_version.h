// The DOS the program runs on, for the services DOS 2 lacks.
#pragma once

#include "dos_call.h"

#include <stdint.h>

namespace dos {

// 30h: the major version (2 for DOS 2.x), asked once.
inline uint8_t major_version()
{
    static uint8_t major;
    if (!major) {
        RegistersWithBx r = {.ax = 0x3000};
        call_dos(r);
        major = static_cast<uint8_t>(r.ax);
    }
    return major;
}

}  // namespace dos
