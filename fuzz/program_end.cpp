// Linked with --wrap for dos::terminate: the call comes here.
#include "program_end.h"

#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

jmp_buf program_end;

extern "C" [[noreturn]] void __wrap__ZN3dos9terminateEh(uint8_t)
{
    longjmp(program_end, 1);
}

void discard_standard_output()
{
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}
