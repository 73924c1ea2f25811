#include "diskette_steps.h"

#include "copier.h"
#include "dialogue.h"
#include "file_checks.h"
#include "format.h"
#include "product.h"
#include "run_end.h"

namespace {

struct DisketteStep {
    const char* label;     // in the banner
    const char* request;   // what the user is asked for
    const char* probe;     // an ordinary file only this diskette holds
    const char* pattern;   // what is copied into \kd500
    bool always_ask;       // ask even when the probe is there already
};

// Disk 1 is not asked for when it is in the drive already: the installer
// was most likely started from it.
const DisketteStep STEPS[] = {
    {"Disk 1 of 4", "Please insert Disk 1 of 4 Diskette in drive A", "a:\\kds.exe", "a:\\*.exe", false},
    {"Disk 2 of 4", "Please insert " PRODUCT_TITLE_TEXT " Disk 2 of 4 in drive A", "a:\\kdsrep.exe", "a:\\*.*", true},
    {"Disk 3 of 4", "Please insert " PRODUCT_TITLE_TEXT " Disk 3 of 4 in drive A", "a:\\kdsdis.exe", "a:\\*.*", true},
    {"Disk 4 of 4", "Please insert " PRODUCT_TITLE_TEXT " Disk 4 of 4 in drive A", "a:\\kdsbld.exe", "a:\\*.*", true},
    {"Demo Data", "Please insert " PRODUCT_TITLE_TEXT " Demo Data diskette in drive A", "a:\\chain.fle", "a:\\*.*",
     true},
};
constexpr const DisketteStep& DISK_1 = STEPS[0];
constexpr const DisketteStep& DEMO_DATA = STEPS[4];

// Whether the step's probe file is in drive A.  A drive that cannot be
// searched (the user's Fail at DOS's prompt, say) ends the run there: no
// key makes it answer.
bool probe_found(const DisketteStep& step)
{
    const Found probe = find_file(step.probe);
    if (probe == Found::Failed)
        finish_run();
    return probe == Found::Yes;
}

// Returns once the step's probe file is in drive A; shows its request and
// waits for a key until then.
void wait_for(const DisketteStep& step)
{
    if (!step.always_ask && probe_found(step))
        return;
    do
        press_any_key(step.request);
    while (!probe_found(step));
}

// Data already in \kd500 is replaced only when the user says so, and
// never when the look for it failed.
bool may_replace_data(const Target& target)
{
    const Found data = find_file(target.existing_data);
    if (data != Found::Yes)
        return data == Found::No;
    ring_bell();
    print("\n\n\n\n\n\n****************************");
    print("\n\nData files already exist in the \\%ssub-directory.", DIRECTORY_WORD);
    print("\nIf you install the demonstration data, your current files will be destroyed.\n");
    return ask_yes_no("Do you wish to install the domonstration data?") == 'Y';
}

void install_step(const Target& target, const DisketteStep& step)
{
    if (&step == &DEMO_DATA && !may_replace_data(target))
        return;
    wait_for(step);
    if (&step == &DISK_1) {
        print("\n***** Copying %s batch file to root directory *****\n", DIRECTORY_WORD);
        copy_matching_files("a:\\kd5.ba1", target.batch_file);
    }
    print("\n***** Copying %s %s to %c:\\%s *****\n\n", PRODUCT_TITLE, step.label, target.letter, DIRECTORY_WORD);
    copy_matching_files(step.pattern, target.files_into);
}

}  // namespace

void wait_for_disk_1()
{
    wait_for(DISK_1);
}

void install_diskettes(const Target& target)
{
    for (const DisketteStep& step : STEPS)
        install_step(target, step);
}

void install_demo_data(const Target& target)
{
    install_step(target, DEMO_DATA);
}
