// A host file descriptor shared by whoever holds it, closed with the last
// copy: a drive's root, a directory a path was resolved to.
#pragma once

#include <unistd.h>

#include <memory>

namespace host {

class Descriptor {
public:
    Descriptor() = default;
    // Takes `fd` over; a negative one is no descriptor.
    explicit Descriptor(int fd)
    {
        if (fd >= 0)
            fd_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
                close(*p);
                delete p;
            });
    }
    int fd() const { return fd_ ? *fd_ : -1; }
    explicit operator bool() const { return fd_ != nullptr; }

private:
    std::shared_ptr<const int> fd_;
};

}  // namespace host
