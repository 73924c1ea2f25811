#include "faults.h"

#include <signal.h>
#include <stdlib.h>

namespace host {

namespace {

struct Fault {
    unsigned long service = 0;
    unsigned long calls_left = 0;   // 0: none to fail
    unsigned long error = 0;
    bool ctrl_c = false;            // "ss n C": Ctrl-C at that call instead
};

Fault read_setting()
{
    Fault fault;
    const char* setting = getenv("DOS_FAULT");
    if (!setting)
        return fault;
    char* end;
    fault.service = strtoul(setting, &end, 16);
    fault.calls_left = strtoul(end, &end, 10);
    fault.error = strtoul(end, &end, 10);
    while (*end == ' ')
        ++end;
    fault.ctrl_c = *end == 'C' || *end == 'c';
    unsetenv("DOS_FAULT");
    return fault;
}

}  // namespace

uint16_t injected_fault(uint8_t service)
{
    static Fault fault = read_setting();
    if (fault.calls_left == 0 || service != fault.service || --fault.calls_left != 0)
        return 0;
    // Ctrl-C: SIGINT, which ends the program unless it is ignored; then
    // the call goes on, as DOS goes on with it.
    if (fault.ctrl_c) {
        raise(SIGINT);
        return 0;
    }
    return static_cast<uint16_t>(fault.error);
}

}  // namespace host
