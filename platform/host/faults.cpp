#include "faults.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

namespace host {

namespace {

// Whether `number` is a service that can fail; the compiler sees to it
// that every one is here.
bool can_fail(unsigned long number)
{
    switch (static_cast<dos::Service>(number)) {
    case dos::Service::CreateDirectory:
    case dos::Service::CreateFile:
    case dos::Service::OpenFile:
    case dos::Service::CloseFile:
    case dos::Service::ReadFile:
    case dos::Service::WriteFile:
    case dos::Service::DeleteFile:
    case dos::Service::SeekFile:
    case dos::Service::GetAttributes:
    case dos::Service::LoadAndExecute:
    case dos::Service::FindFirst:
    case dos::Service::FindNext:
        return number <= 0xff;
    }
    return false;
}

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
    if (fault.calls_left != 0 && !can_fail(fault.service)) {
        fprintf(stderr, "DOS_FAULT: no service %lX to fail\n", fault.service);
        fault.calls_left = 0;
    }
    return fault;
}

}  // namespace

uint16_t injected_fault(dos::Service service)
{
    static Fault fault = read_setting();
    if (fault.calls_left == 0 || static_cast<unsigned long>(service) != fault.service || --fault.calls_left != 0)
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
