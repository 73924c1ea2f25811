// The host's drive model: DOS paths resolved on a small drive C (with
// links that stay on it, up and down and by its real path, and ones that
// lead off it, names DOS cannot see, a subdirectory), and directory
// searches with any pattern; links followed by the kernel or by the walk
// that stands in for it.  Nothing may resolve to a place off the drive.
#include "beneath.h"
#include "dos_services.h"
#include "resolver.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string drive_root;   // its real path

void make_file(const std::string& path, const char* content)
{
    FILE* file = fopen(path.c_str(), "w");
    if (!file)
        abort();
    fputs(content, file);
    fclose(file);
}

bool on_the_drive(const std::string& host_path)
{
    // What does not exist yet: its directory must be on the drive.
    std::string path = host_path;
    char real[PATH_MAX];
    while (!realpath(path.c_str(), real)) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        path.resize(slash);
    }
    const std::string found = real;
    return found == drive_root || found.compare(0, drive_root.size() + 1, drive_root + "/") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char base[] = "/tmp/fuzz-drive-XXXXXX";
    if (!mkdtemp(base))
        abort();
    const std::string c = std::string(base) + "/C";
    mkdir(c.c_str(), 0777);
    mkdir((c + "/KD500").c_str(), 0777);
    mkdir((std::string(base) + "/OFF").c_str(), 0777);
    make_file(c + "/CONFIG.SYS", "FILES=10\r\n");
    make_file(c + "/KD500/KDS.EXE", "main module");
    make_file(c + "/lower.txt", "lower");
    make_file(c + "/longfilename.text", "long");
    make_file(std::string(base) + "/OFF/SECRET.TXT", "off the drive");
    symlink("KD500", (c + "/IN").c_str());
    symlink("../OFF", (c + "/OUT").c_str());
    symlink("../CONFIG.SYS", (c + "/KD500/UP").c_str());
    symlink("../../OFF/SECRET.TXT", (c + "/KD500/ESCAPE").c_str());
    symlink("../OFF/../C/KD500", (c + "/AROUND").c_str());
    std::string real_c(PATH_MAX, '\0');
    if (realpath(c.c_str(), real_c.data()))
        symlink((real_c.c_str() + std::string("/KD500")).c_str(), (c + "/ABS").c_str());
    setenv("DOS_DRIVE_C", c.c_str(), 1);
    if (chdir((c + "/KD500").c_str()) != 0)
        abort();
    char real[PATH_MAX];
    drive_root = realpath(c.c_str(), real);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 300)
        return 0;
    const std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (path.find('\0') != std::string::npos)
        return 0;
    host::use_kernel_resolution(!(data[0] & 0x20));
    switch (data[0] % 4) {
    case 0: {
        const host::Resolved resolved = host::resolve(path.c_str());
        if ((resolved.outcome == host::Resolved::Found || resolved.outcome == host::Resolved::Missing) &&
            resolved.drive == 2 && !on_the_drive(resolved.host_path))
            abort();
        break;
    }
    case 1: {
        dos::FindRecord record;
        int found = 0;
        for (uint16_t error = dos::find_first(path.c_str(), data[0] & dos::ATTRIBUTE_DIRECTORY, &record);
             error == 0; error = dos::find_next(&record)) {
            if (record.name[12] != '\0' || strlen(record.name) == 0 || ++found > 10)
                abort();
        }
        break;
    }
    case 2: {
        uint16_t attributes;
        dos::get_attributes(path.c_str(), &attributes);
        break;
    }
    default: {
        uint16_t handle;
        if (dos::open_file(path.c_str(), 0, &handle) == 0) {
            char buffer[64];
            uint16_t moved = 0;
            dos::read_file(handle, buffer, sizeof buffer, &moved);
            if (memcmp(buffer, "off the drive", moved < 13 ? moved : 13) == 0 && moved >= 13)
                abort();
            dos::close_file(handle);
        }
        break;
    }
    }
    return 0;
}
