// Faults on request, for tests: DOS_FAULT="ss n ee" makes the n-th call
// of service ss (hex, as AH: a dos::Service) fail with the DOS error ee
// (decimal), as the DOS build's tests/dos/programs/fault.S does; "ss n C"
// sends SIGINT (Ctrl-C) at that call instead; "3F n S ee" makes the n-th
// read move part of what it asks and only the host read after that fail
// with ee, as a disk that fails part-way through a file does.  A setting
// that names no
// such service is told on standard error and fails nothing.
// With DOS_FAULT_MARK=path, that file is made when the fault is met, so
// that a test can tell a call that was never made.  The settings are read
// once, at the first service call, and taken out of the environment, so
// that the programs this one starts run unharmed.
#pragma once

#include "dos_services.h"

#include <stdint.h>

namespace host {

// The error this call of `service` is to fail with, or 0.  With
// `after_short_read` (reads only), whether that error is to come only
// after a first host read that moves part of what is asked.
uint16_t injected_fault(dos::Service service, bool* after_short_read = nullptr);

}  // namespace host
