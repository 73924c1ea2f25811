// The files a program has created and not yet closed, for the removal
// that dos_services.h promises when Ctrl-C or a signal ends the program.
// One table for both backends: each notes its files here and keeps where
// each one is by its slot, and gives the trigger (DOS: its INT 23h
// handler; the host: its signal handler) and the removal itself.  All
// inline: on DOS it costs no more than a table of the backend's own.
#pragma once

#include <stdint.h>

namespace unclosed_files {

// A copy's target and one more: the most the programs have open at once.
constexpr uint16_t SLOTS = 2;
constexpr int16_t NO_SLOT = -1;

// The handle plus 1; 0: a free slot.  Read by the trigger, which may come
// between any two instructions of the program.
inline volatile uint16_t handles[SLOTS];
inline volatile uint16_t count;
inline volatile bool removing;

// `handle` was created; its slot, or NO_SLOT when every slot is taken
// (that file is then not removed).
inline int16_t note_created(uint16_t handle)
{
    for (uint16_t slot = 0; slot < SLOTS; ++slot) {
        if (handles[slot] == 0) {
            handles[slot] = static_cast<uint16_t>(handle + 1);
            count = static_cast<uint16_t>(count + 1);
            return static_cast<int16_t>(slot);
        }
    }
    return NO_SLOT;
}

// `handle` is being closed; the slot it had, or NO_SLOT.
inline int16_t note_closed(uint16_t handle)
{
    for (uint16_t slot = 0; slot < SLOTS; ++slot) {
        if (handles[slot] == handle + 1) {
            handles[slot] = 0;
            count = static_cast<uint16_t>(count - 1);
            return static_cast<int16_t>(slot);
        }
    }
    return NO_SLOT;
}

// For the trigger: each noted file, by the backend's `remove(slot,
// handle)`, which must be safe where the trigger runs; a trigger that
// comes while this runs does nothing more.
template <typename Removal>
inline void remove_all(Removal remove)
{
    if (removing)
        return;
    removing = true;
    for (uint16_t slot = 0; slot < SLOTS; ++slot)
        if (handles[slot] != 0)
            remove(slot, static_cast<uint16_t>(handles[slot] - 1));
}

}  // namespace unclosed_files
