// Small file helpers for the tests.
#pragma once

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

// The project's top directory and its build directory.
std::string project_dir();
std::string build_dir();

// Runs a shell command; returns its exit status.
int run(const std::string& command);

}  // namespace test_files
