// Where a symbolic link on a drive leads, found without ever leaving the
// drive: its text is resolved from the drive's root descriptor, by the
// kernel (openat2 with RESOLVE_BENEATH) where it has that, otherwise one
// component at a time with every link read and resolved here.  Either way
// ".." above the root and an absolute link on the way fail; only the first
// link, whose text is read here, may be absolute, naming the drive by its
// real path.
#pragma once

#include "descriptor.h"

#include <sys/stat.h>

#include <string>

namespace host {

// The entry, not itself a link, that `path` (below the root) names: the
// directory holding it and its name there ("." when `path` names a
// directory as a whole), with its status.  False when the way leads off
// the drive, loops, or is missing.
struct LinkEnd {
    Descriptor directory;
    std::string name;
    struct stat status;
};
bool reach_beneath(int root, const std::string& root_real_path, const std::string& path, LinkEnd* end);

// For tests: whether the kernel's RESOLVE_BENEATH is used when it is there
// (the default), or the component walk always.
void use_kernel_resolution(bool use);

}  // namespace host
