// A host file descriptor shared by whoever holds it, closed with the last
// copy: a drive's root, a directory a path was resolved to.  It keeps the
// device and inode of what it is open on once they have been asked for.
#pragma once

#include <sys/stat.h>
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
            held_ = std::shared_ptr<Held>(new Held{fd}, [](Held* held) {
                close(held->fd);
                delete held;
            });
    }
    int fd() const { return held_ ? held_->fd : -1; }
    explicit operator bool() const { return held_ != nullptr; }

    // What it is open on; false when fstat fails.
    bool identity(dev_t* device, ino_t* inode) const
    {
        if (!held_)
            return false;
        if (!held_->known) {
            struct stat status;
            if (fstat(held_->fd, &status) != 0)
                return false;
            known(status);
        }
        *device = held_->device;
        *inode = held_->inode;
        return true;
    }
    // The status just taken of it, saving identity() its own look.
    void known(const struct stat& status) const
    {
        held_->device = status.st_dev;
        held_->inode = status.st_ino;
        held_->known = true;
    }

private:
    struct Held {
        int fd;
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::shared_ptr<Held> held_;
};

}  // namespace host
