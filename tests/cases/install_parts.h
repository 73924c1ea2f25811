// The installer's building blocks through the test driver
// (tests/modules/install_driver.cpp): one table of cases, which the host
// runner (install_parts_host.cpp) and the DOS runner
// (install_parts_dos.cpp) both run, and the drives' set-up they share.
// Expected output is written from the installer's own texts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace install_parts {

// An entry a case puts on a drive, or expects there.
struct Entry {
    std::string path;        // below the drive's root, '/' between components
    std::string content;     // a directory when the path ends in '/'
    std::string attributes = {};  // on a diskette: any of "hsr" (hidden, system, read-only)
    std::string link = {};   // a symbolic link to this host path, relative to the entry
};
// A drive's entries as a case gives them, each with its DOS attributes,
// which test_files::Tree (the map of paths to contents a host directory
// is read back as) has no room for; a diskette gets them in name order.
using DriveEntries = std::vector<Entry>;

enum Platforms { Both, HostOnly, DosOnly };

struct Case {
    const char* name;                   // a DOS name: the case's directories
    std::vector<std::string> words;     // the driver's command line
    std::string input = {};             // standard input
    std::string output;                 // expected standard output
    DriveEntries c_after = {};          // drive C afterwards, in full; empty: not checked
    DriveEntries c_before = {};
    DriveEntries a = {};                // the diskette; empty: DISK
    const char* c_space = nullptr;      // "bytes/sector,sectors/cluster,total,free"
    Platforms platforms = Both;
    int file_limit_blocks = 0;          // host: files may not grow beyond this many 512-byte blocks
    bool nearly_full_b = false;         // DOS: a diskette in B: with 20 KB free
    DriveEntries a_after = {};          // drive A afterwards; empty: not checked
    std::string full_b_config = {};     // DOS: a full diskette in B: holding this CONFIG.SYS, which must stay
    bool a_is_c_kd500 = false;          // host: drive A is C's \KD500
};

// The cases for one platform: those of both, and its own.
std::vector<Case> cases_for(Platforms platform);
void PrintTo(const Case& c, std::ostream* out);

// The diskette of a case that names none.
extern const DriveEntries DISK;

// A drive's directory made to hold `entries`, and checked to hold them.
void make_drive(const std::string& root, const DriveEntries& entries);
void expect_drive(const std::string& root, const DriveEntries& expected);

}  // namespace install_parts
