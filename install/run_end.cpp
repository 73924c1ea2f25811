#include "run_end.h"

#include "copier.h"
#include "dialogue.h"
#include "failed_steps.h"

void restart_run()
{
    show_screen(RESTART_SCREEN);
    end_run();
}

void finish_run()
{
    // A run in which a file could not be copied, or a step failed, is no
    // installation, though it went to its end.
    const int16_t files = failed_copies();
    if (const int16_t failures = files ? files : failed_steps()) {
        show_error("%d %s: the installation is not complete", failures,
                   files ? "file(s) not copied" : "step(s) failed");
        restart_run();
    }
    show_screen(COMPLETE_SCREEN);
    end_run();
}
