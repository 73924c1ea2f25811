// A shell command run in a mount namespace of its own, so that a test can
// give a program a drive no plain directory makes (a tmpfs of any size, a
// directory read-only even to root) and leave the machine's mounts alone.
#pragma once

#include <string>
#include <vector>

namespace own_mounts {

struct Mount {
    std::string path;          // an existing directory
    std::string tmpfs_size;    // a tmpfs of this size ("2T") mounted on it, if any
    bool read_only = false;    // else the directory bound onto itself, read-only
};
Mount tmpfs(const std::string& path, const std::string& size);
Mount read_only(const std::string& path);

// The command's wait status; or, when the namespace or a mount cannot be
// had (no privilege, no such file system), why not, and nothing is run.
struct Outcome {
    int status = -1;
    std::string why_not;
};
Outcome run(const std::vector<Mount>& mounts, const std::string& command);

}  // namespace own_mounts
