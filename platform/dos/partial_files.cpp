#include "partial_files.h"

#include "dos_services.h"

extern "C" void dos_break_handler();

namespace dos::partial_files {

namespace {

constexpr uint16_t SLOTS = 2;          // a copy's target, and at most one more
constexpr uint16_t PATH_BYTES = 128;

struct Partial {
    uint16_t handle_plus_one;   // 0: a free slot
    char path[PATH_BYTES];
};
Partial partials[SLOTS];
uint16_t open_count;
uint16_t old_offset, old_segment;
bool removing;

void hook()
{
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(static_cast<uint16_t>(0x3523))
                 : "cc");
    old_segment = segment;
    old_offset = offset;
    asm volatile("int $0x21"
                 :
                 : "a"(static_cast<uint16_t>(0x2523)), "d"(reinterpret_cast<uintptr_t>(&dos_break_handler))
                 : "cc", "memory");
}

void unhook()
{
    asm volatile("pushw %%ds\n\tmovw %1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2523)), "r"(old_segment), "d"(old_offset)
                 : "cc", "memory");
}

}  // namespace

void created(uint16_t handle, const char* path)
{
    for (Partial& file : partials) {
        if (file.handle_plus_one)
            continue;
        uint16_t n = 0;
        for (; path[n] && n + 1 < PATH_BYTES; ++n)
            file.path[n] = path[n];
        file.path[n] = '\0';
        file.handle_plus_one = static_cast<uint16_t>(handle + 1);
        if (open_count++ == 0)
            hook();
        return;
    }
}

void closed(uint16_t handle)
{
    for (Partial& file : partials) {
        if (file.handle_plus_one != handle + 1)
            continue;
        file.handle_plus_one = 0;
        if (--open_count == 0)
            unhook();
    }
}

}  // namespace dos::partial_files

// From dos_break_handler, on Ctrl-C; DOS may be called here.
extern "C" void dos_remove_partial_files()
{
    using namespace dos::partial_files;
    if (removing)
        return;
    removing = true;
    for (Partial& file : partials) {
        if (!file.handle_plus_one)
            continue;
        dos::close_file(static_cast<uint16_t>(file.handle_plus_one - 1));
        dos::delete_file(file.path);
    }
}
