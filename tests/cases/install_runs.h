// Whole installer runs with keys from a file, one table run on both
// platforms: drive A holds one diskette with the files of all five (so no
// diskette needs changing; a run may ask for a blank one instead), drives
// C and D are scratch directories.  The
// host runner (install_runs_host.cpp) runs the real build/host/install
// with the project's stand-in command interpreter; the DOS runner
// (install_runs_dos.cpp) runs INSTALL.EXE in DOSBox from a FAT12 image
// with its own COMMAND.COM, all runs in one session, each on memory left
// full of garbage, and compares each with the same run on the host.  Transcripts are compared with
// expectations built from the installer's texts, and the drives' trees
// file by file.
#pragma once

#include "test_files.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace install_runs {

using test_files::Tree;

// Where the sample distribution is made, once, for every run.
extern const std::string DISTRIBUTION;
void make_distribution();
// The one diskette with everything, on the host and as the DOS image.
const Tree& all_disk();

// A drive left as it was: no files.
Tree no_files();

struct InstallRun {
    const char* name;                          // a DOS name
    std::vector<std::string> words = {};       // the command line after INSTALL
    std::string keys = {};
    Tree c_before = {}, d_before = {};
    const char* c_space = nullptr;             // fixed free-space figures for C, or none
    bool from_c = false;                       // started with C the current drive (else A)
    bool from_a_subdirectory = false;          // from A:\SUB, which holds a namesake of every file
    bool a_blank = false;                      // drive A a blank diskette; DOS: the installer started from E:
    std::function<std::string()> output;
    std::function<Tree()> c_after = no_files;
    std::function<Tree()> d_after = no_files;
    bool host_only_without_comspec = false;    // on the host, with COMSPEC unset
    bool long_comspec = false;                 // COMSPEC of 149 characters
    uint16_t comspec_length = 0;               // COMSPEC of this many characters, naming no program
    const char* fault = nullptr;               // "ss n ee": the n-th call of DOS service ss fails with ee
    bool interrupted = false;                  // Ctrl-C ends the run (fault "ss n C")
    // Host only:
    std::vector<std::string> a_missing = {};   // drive A the one diskette without these files
    const char* comspec = nullptr;             // COMSPEC as given, not the stand-in's path
    int descriptor_limit = 0;                  // ulimit -n, when set
};
void PrintTo(const InstallRun& run, std::ostream* out);

// The runs, and the fault runs: one call of the installer fails as DOS
// can fail it.
extern const std::vector<InstallRun> RUNS;
extern const std::vector<InstallRun> FAULTS;
// Runs only the host can set up: a diskette without a file, a COMSPEC as
// a user may give it, a limit on open files, a drive's odd figures.
extern const std::vector<InstallRun> HOST_ONLY_RUNS;
// `install config` copying Disk 1's CONFIG.SYS, with `fault`: the copy
// fails as `failure` says, and the run is not complete.
InstallRun config_copy_fault(const char* name, const char* fault, const std::string& failure);

// What A:\SUB holds for a run started there: a namesake of every file.
Tree namesakes();

// DOS: the shell's own interpreter, and more.
extern const std::string LONG_DOS_COMSPEC;
// The same cut or padded to `length` characters, for both platforms.
std::string comspec_of(uint16_t length);

// A run of the host installer in its own directory, checked for its exit
// status; host_dir holds its drives and OUT.TXT, and FAULT.MET once the
// run's fault was met.
std::string host_dir(const InstallRun& run);
void run_on_host(const InstallRun& run);

}  // namespace install_runs
