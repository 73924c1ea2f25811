/*
 * Reads and writes single files and whole directory trees for the tests, and runs the tool that
 * builds the sample distributions. A tree is a sorted map in which a closing slash marks a
 * directory, so what read_tree returns can be handed to write_tree or filtered by names. The
 * distribution helpers take their programs from build_dir and go through run, which hands the
 * command to the shell.
 */
#include "test_files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_files {

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A missing file puts nothing in the buffer, so the result is "", the same as for an empty
    // file.
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& path)
{
    return fs::exists(path);
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // An open that failed, for example because the parent directory is missing, shows up here as
    // well.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void copy(const std::string& from, const std::string& to, bool executable)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, executable ? fs::perms(0755) : fs::perms(0644));
}

void make_directory(const std::string& path)
{
    fs::create_directories(path);
}

void remove_tree(const std::string& path)
{
    fs::remove_all(path);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            result.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Keeps a last line without an LF; a text that ends in LF gives no extra empty line.
    if (!line.empty())
        result.push_back(line);
    return result;
}

Tree read_tree(const std::string& root)
{
    Tree tree;
    if (!fs::exists(root))
        return tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string path = item.path().lexically_relative(root).generic_string();
        if (item.is_directory())
            tree[path + "/"] = "";
        else
            tree[path] = read(item.path().string());
    }
    return tree;
}

void write_tree(const std::string& root, const Tree& tree)
{
    make_directory(root);
    // Sorted order puts "a/" before "a/b", so a directory is made before its files are written.
    for (const auto& [path, content] : tree) {
        if (path.back() == '/')
            make_directory(root + "/" + path);
        else
            write(root + "/" + path, content);
    }
}

std::vector<std::string> names(const Tree& tree, const std::string& extension)
{
    std::vector<std::string> result;
    // The size test comes first, since the subtraction would wrap on a path shorter than the
    // extension.
    for (const auto& [path, content] : tree)
        if (path.size() >= extension.size() &&
            path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
            result.push_back(path);
    return result;
}

void make_distribution(const std::string& dir)
{
    run("'" + project_dir() + "/tools/make-distribution' '" + dir + "' '" + build_dir() +
        "/host/tests/probe_module' '" + build_dir() + "/host/install' '" + build_dir() + "/host/launcher'");
}

void make_dos_distribution(const std::string& dir)
{
    run("'" + project_dir() + "/tools/make-distribution' '" + dir + "' '" + build_dir() + "/dos/tests/PROBE.EXE' '" +
        build_dir() + "/dos/INSTALL.EXE' '" + build_dir() + "/dos/LAUNCHER.EXE'");
}

std::string project_dir()
{
    return PROJECT_DIR;
}

std::string build_dir()
{
    // TEST_BUILD_DIR: the host programs of another build (the sanitizers').
    const char* other = getenv("TEST_BUILD_DIR");
    // A variable set to an empty string counts as unset.
    return other && *other ? std::string(other) : project_dir() + "/build";
}

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    // -1 stands for a shell that did not exit normally, which keeps it apart from the exit
    // statuses 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_files
