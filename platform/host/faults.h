// Faults on request, for tests: DOS_FAULT="ss n ee" makes the n-th call
// of service ss (hex, as AH: 39, 3C to 43, 4B, 4E, 4F) fail with the DOS
// error ee (decimal), as the DOS build's tests/modules/dos/fault.S does;
// "ss n C" sends SIGINT (Ctrl-C) at that call instead.
// The setting is read once, at the first service call, and taken out of
// the environment, so that the programs this one starts run unharmed.
#pragma once

#include <stdint.h>

namespace host {

// The error this call of `service` is to fail with, or 0.
uint16_t injected_fault(uint8_t service);

}  // namespace host
