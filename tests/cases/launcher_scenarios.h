// The launcher against stand-in modules, one table of scenarios run on
// both platforms: the host launcher in a scratch directory
// (launcher_host.cpp), and the DOS launcher in DOSBox, all scenarios in
// one session (launcher_dos.cpp).
//
// Each stand-in module (sample/probe_module.cpp) logs its program
// file, its command tail and how it was started, then ends as the
// scenario's plan says: a number is an exit code, A<n> an abnormal end
// with exit code n (host: killed by signal n, so A2 is Ctrl-C; DOS: stays
// resident with code n), D<n> deletes the main module and ends with n,
// K waits for a key and ends with 0.
#pragma once

#include "test_files.h"

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

namespace launcher_scenarios {

enum class Kind {
    Module,    // a stand-in module
    Refused,   // a file the platform will not load for a reason other than "not found"
};

struct File {
    const char* name;
    Kind kind = Kind::Module;
};

struct Scenario {
    const char* name;   // also the scenario's directory: a DOS name
    std::vector<File> files;
    const char* plan;
    std::vector<const char*> started;   // program files, in the order they ran
    bool main_module_on_path = false;   // KDS.COM only in a directory on PATH
};

void PrintTo(const Scenario& scenario, std::ostream* out);

extern const std::vector<File> ALL_MODULES;
extern const std::vector<Scenario> SCENARIOS;
// The value of PROBE in the environment every start gets.
extern const char* const PROBE_VALUE;

bool has_extension(const std::string& name, const char* extension);
// The modules' log in `dir` holds a record for each start the scenario
// lists, in order, and the launcher printed nothing.
void check_outcome(const Scenario& scenario, const std::string& dir, bool dos);

// PROBE.EXE with a minimum allocation no DOS can give: under a .COM name
// it is still loaded as an .EXE, and refused for lack of memory.
std::string unloadable_program();
// The memory a DOS program's start-up code keeps, from the linker's
// symbols in its ELF image, natively or with the interpreter above the
// stack.
uint32_t kept_bytes(const std::string& elf, test_files::DosMode mode);

}  // namespace launcher_scenarios
