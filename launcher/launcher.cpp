// The module launcher: runs the main module, and after it each auxiliary
// module that its exit status asks for, until it asks for none.
//
// The start-up code has already given DOS back the memory beyond our
// code, data and stack, so every module gets the rest.
#include "dos_services.h"
#include "start_program.h"

namespace {

void start_main_module()
{
    start_program("kds", " P");
}

// The auxiliary module that a main-module status asks for, or nothing.
// The whole status word is compared, so a module that was broken off,
// aborted or stayed resident asks for none, whatever its exit code.
const char* auxiliary_module(int16_t status)
{
    switch (status) {
    case 1: return "kdsrep";
    case 2: return "kdsrec";
    case 3: return "kdsdis";
    default: return nullptr;
    }
}

}  // namespace

int main()
{
    start_main_module();
    for (;;) {
        // A module that could not be started leaves no status: 0 then.
        const int16_t status = static_cast<int16_t>(dos::child_status());
        if (status <= 0)
            break;
        const char* module = auxiliary_module(status);
        if (!module)
            break;
        start_program(module, "");
        dos::child_status();   // however it ended, the main module is next
        start_main_module();
    }
    return 0;
}
