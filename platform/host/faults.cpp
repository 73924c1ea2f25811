#include "faults.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    case dos::Service::CreateNewFile:
        return number <= 0xff;
    }
    return false;
}

struct Fault {
    unsigned long service = 0;
    unsigned long calls_left = 0;   // 0: none to fail
    unsigned long error = 0;
    bool ctrl_c = false;            // "ss n C": Ctrl-C at that call instead
    bool after_short_read = false;  // "3F n S ee": a short read first
    const char* mark = nullptr;     // DOS_FAULT_MARK: made when the fault is met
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
    while (*end == ' ')
        ++end;
    fault.after_short_read = *end == 'S' || *end == 's';
    if (fault.after_short_read)
        ++end;
    fault.error = strtoul(end, &end, 10);
    while (*end == ' ')
        ++end;
    fault.ctrl_c = *end == 'C' || *end == 'c';
    unsetenv("DOS_FAULT");
    if (const char* mark = getenv("DOS_FAULT_MARK"))
        fault.mark = strdup(mark);
    unsetenv("DOS_FAULT_MARK");
    if (fault.calls_left != 0 && !can_fail(fault.service)) {
        fprintf(stderr, "DOS_FAULT: no service %lX to fail\n", fault.service);
        fault.calls_left = 0;
    }
    if (fault.calls_left != 0 && fault.after_short_read &&
        static_cast<dos::Service>(fault.service) != dos::Service::ReadFile) {
        fprintf(stderr, "DOS_FAULT: only a read (3F) can be cut short\n");
        fault.calls_left = 0;
    }
    return fault;
}

}  // namespace

uint16_t injected_fault(dos::Service service, bool* after_short_read)
{
    static Fault fault = read_setting();
    if (fault.calls_left == 0 || static_cast<unsigned long>(service) != fault.service || --fault.calls_left != 0)
        return 0;
    // A test that sweeps every call learns here that this one was met.
    if (fault.mark)
        if (FILE* mark = fopen(fault.mark, "w"))
            fclose(mark);
    // Ctrl-C: SIGINT, which ends the program unless it is ignored; then
    // the call goes on, as DOS goes on with it.
    if (fault.ctrl_c) {
        raise(SIGINT);
        return 0;
    }
    if (after_short_read)
        *after_short_read = fault.after_short_read;
    return static_cast<uint16_t>(fault.error);
}

}  // namespace host
