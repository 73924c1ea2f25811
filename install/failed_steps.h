// The steps of a run that failed, besides the files the copier could not
// copy: each is told on the console where it failed, and a run with any
// does not end as complete.
#pragma once

#include <stdint.h>

void count_failed_step();
int16_t failed_steps();
