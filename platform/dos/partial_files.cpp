#include "partial_files.h"

#include "dos_services.h"
#include "text.h"
#include "unclosed_files.h"

extern "C" void dos_break_handler();

namespace dos::partial_files {

namespace {

// Where each noted file is: the path it was created by.
constexpr uint16_t PATH_BYTES = 128;
char paths[unclosed_files::SLOTS][PATH_BYTES];
uint16_t old_offset, old_segment;
bool old_known;

void hook()
{
    // The vector the handler replaces is read once: only this program
    // changes it while it runs, and it puts it back after each file.
    if (!old_known) {
        uint16_t segment, offset;
        asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                     : "=r"(segment), "=b"(offset)
                     : "a"(static_cast<uint16_t>(0x3523))
                     : "cc");
        old_segment = segment;
        old_offset = offset;
        old_known = true;
    }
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

void creating()
{
    if (unclosed_files::count == 0)
        hook();
}

void created(uint16_t handle, const char* path)
{
    // Ctrl-C comes only within a DOS call: none comes between the create,
    // the note and the path.
    const int16_t slot = unclosed_files::note_created(handle);
    if (slot == unclosed_files::NO_SLOT)
        return;
    // One string instruction for the scan and one for the copy: on the
    // interpreter each costs what one instruction does.
    text::copy(paths[slot], PATH_BYTES, path);
}

void not_created()
{
    if (unclosed_files::count == 0)
        unhook();
}

void closed(uint16_t handle)
{
    if (unclosed_files::note_closed(handle) != unclosed_files::NO_SLOT && unclosed_files::count == 0)
        unhook();
}

}  // namespace dos::partial_files

// From dos_break_handler, on Ctrl-C; DOS may be called here.
extern "C" void dos_remove_partial_files()
{
    unclosed_files::remove_all([](uint16_t slot, uint16_t handle) {
        dos::close_file(handle);
        dos::delete_file(dos::partial_files::paths[slot]);
    });
}
