/*
 * Keeps one run-wide tally that starts at zero and only grows.
 */
#include "failed_steps.h"

namespace {

int16_t failures;

}  // namespace

void count_failed_step()
{
    ++failures;
}

int16_t failed_steps()
{
    return failures;
}
