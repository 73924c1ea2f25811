#include "listings.h"

#include "dos_names.h"
#include "errors.h"
#include "text.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <limits.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <utility>

namespace host {

namespace {

// More directories than a program looks at in one run; past it, all go.
constexpr size_t KEPT_LISTINGS = 64;
// Only names coming, going or moving matter, since a listing holds no sizes or times. IN_ONLYDIR
// is no event: it makes adding the watch fail on anything but a directory.
constexpr uint32_t WATCHED_EVENTS =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A directory as the kernel knows it.
using Identity = std::pair<dev_t, ino_t>;

std::map<Identity, Listing>& listings()
{
    static std::map<Identity, Listing> kept;
    return kept;
}

unsigned long this_call = 1;

// Closing an inotify instance that has held watches makes the exit wait
// for the kernel's grace period (milliseconds), which dwarfs a short run's
// reads.  So a run reads afresh until its reads have cost about that
// (a few microseconds a read, a fraction of one an entry), and only then
// begins to watch.
constexpr unsigned READS_BEFORE_WATCHING = 32;
constexpr size_t ENTRIES_BEFORE_WATCHING = 1024;
unsigned reads_unwatched = 0;
size_t entries_unwatched = 0;
bool watching = false;
bool may_watch = true;   // false: never (for tests)

}  // namespace

bool reports_every_change(int fd)
{
    struct statfs info;
    if (fstatfs(fd, &info) != 0)
        return false;
    // File systems not named here, network ones among them, count as unreported: their listings
    // get no watch and last one call.
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:   // ext2 and ext3 too
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

namespace {

int inotify = -2;   // -2: not made yet; made once a watch is wanted

int inotify_descriptor()
{
    if (inotify == -2)
        inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return inotify;
}

void drop(std::map<Identity, Listing>::iterator it)
{
    if (it->second.watch >= 0)
        inotify_rm_watch(inotify, it->second.watch);
    listings().erase(it);
}

}  // namespace

// The kernel's reports since the last call: a listing goes when anything
// but this process's own changes happened to its directory.
void take_reports()
{
    ++this_call;
    const int fd = inotify;
    if (fd < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        // Room left for another event: the queue was empty.
        const bool all = n <= static_cast<ssize_t>(sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            auto& kept = listings();
            if (event->mask & IN_Q_OVERFLOW) {
                while (!kept.empty())
                    drop(kept.begin());
                continue;
            }
            const std::string name = event->len ? std::string(event->name) : std::string();
            const bool gone = event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT);
            for (auto here = kept.begin(); here != kept.end(); ++here) {
                if (here->second.watch != event->wd)
                    continue;
                auto& own = here->second.own_changes;
                auto mine = std::find(own.begin(), own.end(), name);
                if (!gone && event->len && mine != own.end())
                    own.erase(mine);
                else if (event->mask & IN_IGNORED)
                    kept.erase(here);   // the watch is gone already
                else
                    drop(here);
                break;
            }
        }
        if (all)
            return;
    }
}

namespace {

// Only finds what is kept, without asking whether it is still current and without reading
// anything.
Listing* kept_listing(const Descriptor& directory)
{
    Identity identity;
    if (!directory.identity(&identity.first, &identity.second))
        return nullptr;
    auto& kept = listings();
    auto known = kept.find(identity);
    return known == kept.end() ? nullptr : &known->second;
}

Listing read_listing(int fd)
{
    Listing listing;
    alignas(8) char buffer[32768];
    struct dirent64_record {
        ino64_t d_ino;
        off64_t d_off;
        unsigned short d_reclen;
        unsigned char d_type;
        char d_name[];
    };
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64_record*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            DirectoryEntry found{std::string(name), entry->d_type == DT_DIR, entry->d_type == DT_LNK,
                                 entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_REG &&
                                     entry->d_type != DT_UNKNOWN};
            // Some file systems give no type with the name, so the entry itself is asked, not what
            // a link leads to. If it has gone meanwhile, all three flags stay false, as for a
            // plain file.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat type;
                if (fstatat(fd, entry->d_name, &type, AT_SYMLINK_NOFOLLOW) == 0) {
                    found.is_directory = S_ISDIR(type.st_mode);
                    found.is_link = S_ISLNK(type.st_mode);
                    found.is_special = !S_ISDIR(type.st_mode) && !S_ISLNK(type.st_mode) && !S_ISREG(type.st_mode);
                }
            }
            listing.entries.push_back(std::move(found));
        }
    }
    return listing;
}

}  // namespace

std::vector<const DirectoryEntry*> Listing::named(std::string_view name) const
{
    const std::string form = dos_upper(name);
    // The index holds positions, not pointers, because the vector moves its entries when it grows.
    if (index.empty() && !entries.empty())
        for (size_t i = 0; i < entries.size(); ++i)
            index.emplace(dos_upper(entries[i].name), i);
    std::vector<const DirectoryEntry*> found;
    auto range = index.equal_range(form);
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(&entries[it->second]);
    if (found.size() > 1) {
        std::stable_sort(found.begin(), found.end(), [&](const DirectoryEntry* a, const DirectoryEntry* b) {
            // Asked for "readme" where ReadMe, README and readme exist, this gives readme (0),
            // README (1), ReadMe (2).
            auto rank = [&](const DirectoryEntry* e) { return e->name == name ? 0 : e->name == form ? 1 : 2; };
            return rank(a) < rank(b);
        });
    }
    return found;
}

std::vector<const DirectoryEntry*> Listing::in_name_order() const
{
    std::vector<std::pair<std::string, const DirectoryEntry*>> forms;
    for (const DirectoryEntry& entry : entries)
        forms.emplace_back(dos_upper(entry.name), &entry);
    std::stable_sort(forms.begin(), forms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const DirectoryEntry*> result;
    // Equal forms are neighbours after the sort, so comparing with the one before is enough:
    // b.txt, B.TXT and a give a and b.txt.
    for (size_t i = 0; i < forms.size(); ++i)
        if (i == 0 || forms[i].first != forms[i - 1].first)
            result.push_back(forms[i].second);
    return result;
}

const Listing* listing_of(const Descriptor& directory)
{
    Identity identity;
    if (!directory.identity(&identity.first, &identity.second)) {
        note_failure(errno);
        return nullptr;
    }
    auto& kept = listings();
    auto known = kept.find(identity);
    if (known != kept.end() && (known->second.watch >= 0 || known->second.call == this_call))
        return &known->second;
    if (known != kept.end())
        kept.erase(known);
    if (kept.size() >= KEPT_LISTINGS)
        while (!kept.empty())
            drop(kept.begin());

    // Watched before it is read, through the descriptor itself: nothing
    // that happens to this very directory after the read begins goes
    // unreported.
    int watch = -1;
    if (!watching && may_watch &&
        (++reads_unwatched > READS_BEFORE_WATCHING || entries_unwatched > ENTRIES_BEFORE_WATCHING))
        watching = true;
    if (watching && inotify_descriptor() >= 0 && reports_every_change(directory.fd())) {
        char self[32];
        snprintf(self, sizeof self, "/proc/self/fd/%d", directory.fd());
        watch = inotify_add_watch(inotify, self, WATCHED_EVENTS);
    }
    const int fd = openat(directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        note_failure(errno);
        if (watch >= 0)
            inotify_rm_watch(inotify, watch);
        return nullptr;
    }
    Listing listing = read_listing(fd);
    close(fd);
    if (watch < 0)
        entries_unwatched += listing.entries.size();
    listing.watch = watch;
    listing.call = this_call;
    return &kept.emplace(identity, std::move(listing)).first->second;
}

namespace {

// The kept listing of a directory this process has just changed, when a
// watch keeps it; one without a watch is read again, even in this call.
Listing* changed_listing(const Descriptor& directory, const std::string& name)
{
    Listing* known = kept_listing(directory);
    // No call has the number 0, so the next listing_of reads the directory again.
    if (known && known->watch < 0)
        known->call = 0;
    if (!known || known->watch < 0)
        return nullptr;
    known->own_changes.push_back(name);
    return known;
}

}  // namespace

namespace {

// /proc/self/mountinfo, which reports each change of this process's mount
// table to poll(); opened again in a child, which may go on in a mount
// namespace of its own.
int mount_table = -2;   // -2: not opened yet

// Runs in the child after a fork and closes only the child's copy; the next look there opens the
// table anew and counts as a change.
void reopen_in_child()
{
    if (mount_table >= 0)
        close(mount_table);
    mount_table = -2;
}

// Whether the mount table may have changed since the last look, which is
// made once a call at most; a change drops every directory kept, so that
// what is kept after it in the same call is sound.  Without /proc, every
// call is taken for a change.
bool mounts_changed()
{
    static unsigned long looked_in_call;
    if (looked_in_call == this_call)
        return false;
    looked_in_call = this_call;
    bool changed = true;
    if (mount_table == -2) {
        mount_table = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        // The static registers the handler once, though the table may be opened again in a child.
        static const bool in_child = pthread_atfork(nullptr, nullptr, reopen_in_child) == 0;
        (void)in_child;
    } else if (mount_table >= 0) {
        pollfd look = {mount_table, POLLPRI, 0};
        // An error from poll() is not 0 either and so counts as a change.
        changed = poll(&look, 1, 0) != 0;
    }
    // The names stay, since a mount over one changes only where it leads.
    if (changed)
        for (auto& [identity, listing] : listings())
            for (DirectoryEntry& entry : listing.entries)
                entry.opened = {};
    return changed;
}

}  // namespace

Descriptor subdirectory(const Listing& listing, const DirectoryEntry& entry, int parent)
{
    const bool watched = listing.watch >= 0;
    // The order matters: mounts_changed may clear this very entry's descriptor, but then returns
    // true, and the directory is opened afresh below.
    if (watched && entry.opened && !mounts_changed())
        return entry.opened;
    Descriptor directory(openat(parent, entry.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (watched && directory)
        entry.opened = directory;
    return directory;
}

void watch_directories(Watching when)
{
    watching = when == Watching::always;
    may_watch = when != Watching::never;
    reads_unwatched = 0;
    entries_unwatched = 0;
    while (!listings().empty())
        drop(listings().begin());
    if (inotify >= 0)
        close(inotify);
    inotify = -2;
}

void entry_created(const Descriptor& directory, const std::string& name, bool is_directory)
{
    if (Listing* known = changed_listing(directory, name)) {
        known->entries.push_back({name, is_directory, false, false, {}});
        // An index not built yet is left alone: one holding just this name would pass for
        // complete, and named would miss the other entries.
        if (!known->index.empty())
            known->index.emplace(dos_upper(name), known->entries.size() - 1);
    }
}

void entry_removed(const Descriptor& directory, const std::string& name)
{
    if (Listing* known = changed_listing(directory, name)) {
        auto& entries = known->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const DirectoryEntry& e) { return e.name == name; }),
                      entries.end());
        // Positions behind the removed entry shift, so with entry 2 of 0 to 4 gone, 3 becomes 2;
        // the next lookup builds the index again.
        known->index.clear();
    }
}

}  // namespace host
