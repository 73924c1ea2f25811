#include "drive_checks.h"

#include "dialogue.h"
#include "dos_services.h"
#include "format.h"
#include "run_end.h"
#include "text.h"

namespace {

// A drive number beyond any: select disk then changes nothing and only
// reports the count of drives.
constexpr uint8_t DRIVE_COUNT_PROBE = 100;

}  // namespace

char ask_target_drive()
{
    const uint16_t drive_count = dos::select_disk(DRIVE_COUNT_PROBE);
    for (;;) {
        char answer[1];
        ask_line("Type the letter of the hard drive", answer, 1);
        const uint8_t letter = static_cast<uint8_t>(text::upper(answer[0]));
        // A holds the diskettes; 'A' + count, one past the last drive,
        // passes here and is left to the probe.
        if (letter <= 'A' || letter > 'A' + drive_count) {
            show_error("Invalid drive letter");
            continue;
        }
        dos::DiskFreeInfo info;
        dos::get_disk_free_space(text::drive_number(static_cast<char>(letter)), &info);
        if (info.sectors_per_cluster != dos::INVALID_DRIVE)
            return static_cast<char>(letter);
    }
}

bool has_free_space(uint8_t drive, int32_t required)
{
    dos::DiskFreeInfo info;
    dos::get_disk_free_space(drive, &info);
    if (info.sectors_per_cluster == dos::INVALID_DRIVE)
        return false;
    const uint32_t cluster_bytes = static_cast<uint32_t>(info.sectors_per_cluster) * info.bytes_per_sector;
    // A count of 2^31 bytes or more does not fit the signed figure: such a
    // drive has room enough, however much is asked.
    if (info.available_clusters != 0 && cluster_bytes > 0x7fffffffu / info.available_clusters)
        return true;
    const int32_t free_bytes = static_cast<int32_t>(cluster_bytes * info.available_clusters);
    return free_bytes >= required;
}

void fail_no_space(int32_t required)
{
    show_error("Insufficient disk space to install TAVO LEDGER COMPANION");
    print("       TAVO LEDGER COMPANION requires %ld bytes free\n", required);
    restart_run();
}
