// DOS error codes for host errno values.
#pragma once

#include <stdint.h>

namespace host {

uint16_t dos_error(int error);

}  // namespace host
