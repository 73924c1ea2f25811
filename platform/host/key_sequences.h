// The escape sequences a terminal sends for cursor and function keys, as
// a PC keyboard gives those keys: 0, then the scan code.
#pragma once

#include <stdint.h>

#include <string>

namespace host {

// Called after an ESC (in *key) was read; `next` gives the bytes that
// follow it, false when none comes in time.  A key's sequence turns *key
// into 0 and puts its scan code into `pending`; anything else leaves the
// ESC a key of its own.  A sequence no PC key sends is dropped, and the
// byte after an ESC that starts none goes into `pending` for later.
void decode_escape_sequence(bool (*next)(uint8_t* byte), uint8_t* key, std::string* pending);

}  // namespace host
