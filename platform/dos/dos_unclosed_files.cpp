#include "dos_unclosed_files.h"

#include "dos_call.h"
#include "dos_services.h"
#include "text.h"
#include "unclosed_files.h"

extern "C" void dos_break_handler();

namespace dos::unclosed_files {

namespace {

// The table both backends share.
namespace table = ::unclosed_files;

// Where each noted file is: the path it was created by.
constexpr uint16_t PATH_BYTES = 128;
char paths[table::SLOTS][PATH_BYTES];
uint16_t old_offset, old_segment;
bool old_known;

void hook()
{
    // The vector the handler replaces is read once: only this program
    // changes it while it runs, and it puts it back after each file.
    if (!old_known) {
        RegistersAxDx get = {.ax = 0x3523};
        call_dos_giving_es_bx(get, &old_offset, &old_segment);
        old_known = true;
    }
    RegistersAxDx set = {.ax = 0x2523, .dx = offset_of(reinterpret_cast<const void*>(&dos_break_handler))};
    call_dos(set);
}

void unhook()
{
    RegistersAxDx set = {.ax = 0x2523, .dx = old_offset};
    call_dos_with_ds(set, old_segment);
}

}  // namespace

void creating()
{
    if (table::count == 0)
        hook();
}

void created(uint16_t handle, const char* path)
{
    // Ctrl-C comes only within a DOS call: none comes between the create,
    // the note and the path.
    const int16_t slot = table::note_created(handle);
    if (slot == table::NO_SLOT)
        return;
    // One string instruction for the scan and one for the copy: on the
    // interpreter each costs what one instruction does.
    text::copy(paths[slot], PATH_BYTES, path);
}

void not_created()
{
    if (table::count == 0)
        unhook();
}

void closed(uint16_t handle)
{
    if (table::note_closed(handle) != table::NO_SLOT && table::count == 0)
        unhook();
}

}  // namespace dos::unclosed_files

// From dos_break_handler, on Ctrl-C; DOS may be called here.
extern "C" void dos_remove_unclosed_files()
{
    unclosed_files::remove_all([](uint16_t slot, uint16_t handle) {
        dos::close_file(handle);
        dos::delete_file(dos::unclosed_files::paths[slot]);
    });
}
