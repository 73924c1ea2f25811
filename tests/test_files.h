// Small file helpers for the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_files {

std::string read(const std::string& path);   // "" when missing
bool exists(const std::string& path);
void write(const std::string& path, const std::string& bytes);
void copy(const std::string& from, const std::string& to, bool executable);
void make_directory(const std::string& path);   // with its parents
void remove_tree(const std::string& path);
std::vector<std::string> lines(const std::string& text);   // CR LF or LF ends

// Every file and directory below `root`: its path ('/' between parts; a
// directory's ends in '/') and its content ("" for a directory).
using Tree = std::map<std::string, std::string>;
Tree read_tree(const std::string& root);
void write_tree(const std::string& root, const Tree& tree);
// The paths of a tree (sorted: a diskette's directory order), those
// ending in `extension` when one is given.
std::vector<std::string> names(const Tree& tree, const std::string& extension = "");

// The sample distribution, with the host programs, into `dir`.
void make_distribution(const std::string& dir);
// The same with the DOS programs.
void make_dos_distribution(const std::string& dir);

// The project's top directory and the build directory of the programs
// under test (TEST_BUILD_DIR when set).
std::string project_dir();
std::string build_dir();

// Runs a shell command; returns its exit status.
int run(const std::string& command);

}  // namespace test_files
