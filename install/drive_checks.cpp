#include "drive_checks.h"

#include "console.h"
#include "dialogue.h"
#include "drive_path.h"
#include "format.h"
#include "screens.h"
#include "text.h"

namespace {

// DOS numbers drives from 1 (A) for the free-space service.
uint8_t free_space_drive(char drive_letter)
{
    return static_cast<uint8_t>(drive_letter - 'A' + 1);
}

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
        DiskFreeInfo info;
        dos::get_disk_free_space(free_space_drive(static_cast<char>(letter)), &info);
        if (info.sectors_per_cluster != dos::INVALID_DRIVE)
            return static_cast<char>(letter);
    }
}

int16_t path_exists(char drive_letter, const char* drive_path)
{
    char path[20];
    place_drive_path(path, sizeof path, drive_letter, drive_path);
    dos::FindRecord record;
    return dos::find_first(path, 0, &record) == 0 ? 1 : 0;
}

int16_t entry_exists(char drive_letter, const char* drive_path)
{
    char path[256];
    place_drive_path(path, sizeof path, drive_letter, drive_path);
    uint16_t attributes;
    return dos::get_attributes(path, &attributes) == 0 ? 1 : 0;
}

int16_t directory_exists(char drive_letter, const char* drive_path)
{
    char path[256];
    place_drive_path(path, sizeof path, drive_letter, drive_path);
    uint16_t attributes;
    return dos::get_attributes(path, &attributes) == 0 && (attributes & dos::ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int16_t make_directory(char drive_letter, const char* drive_path)
{
    if (directory_exists(drive_letter, drive_path))
        return 0;
    char path[256];
    place_drive_path(path, sizeof path, drive_letter, drive_path);
    return dos::create_directory(path) == 0 ? 0 : -1;
}

int16_t has_free_space(char drive_letter, int32_t required)
{
    DiskFreeInfo info;
    dos::get_disk_free_space(free_space_drive(drive_letter), &info);
    if (info.sectors_per_cluster == dos::INVALID_DRIVE)
        return 0;
    const uint32_t cluster_bytes = static_cast<uint32_t>(info.sectors_per_cluster) * info.bytes_per_sector;
    // A count of 2^31 bytes or more does not fit the signed figure: such a
    // drive has room enough, however much is asked.
    if (info.available_clusters != 0 && cluster_bytes > 0x7fffffffu / info.available_clusters)
        return 1;
    const int32_t free_bytes = static_cast<int32_t>(cluster_bytes * info.available_clusters);
    return free_bytes >= required ? 1 : 0;
}

void fail_no_space(int32_t required)
{
    show_error("Insufficient disk space to install TAVO LEDGER COMPANION");
    print("       TAVO LEDGER COMPANION requires %ld bytes free\n", required);
    show_screen(RESTART_SCREEN);
    console::exit(1);
}
