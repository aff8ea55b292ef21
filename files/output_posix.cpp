// Writing outputs on a POSIX system: a temporary file created exclusively beside the
// destination's final target, renamed over it under an flock on its folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "files/folder_locks.hpp"
#include "files/output.hpp"
#include "files/output_platform.hpp"
#include "files/temporary_name.hpp"

namespace output {

void fail_writes_past_size_limit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace native {
namespace {

using Path = PathOf<char, PATH_MAX>;

// The most links followed from a destination to its target, as the kernel's own limit.
constexpr int max_links = 40;

struct Slot {
    bool waiting = false;  // `temporary` waits to be renamed over `target`
    int error = 0;         // errno of the failure
    Path target{};         // the destination, its links followed
    Path temporary{};      // the new file beside the target
};

std::array<Slot, max_files> slots;
Path link_text;  // the contents of one link, while links are followed
Path folder;     // a target's folder, while it is opened to be locked

// Where the last part of `path` begins: just after its last '/', or 0.
std::size_t name_start(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// Follows `name` through its links, into `target`: the file to replace or to create,
// which may not exist yet (a link into a card whose file is still to be written).
// A link's relative contents count from the link's own folder.  `info` is the
// target's, and `exists` tells whether there was one.  False when the target cannot
// be known: a path too long, too many links, a folder on the way that cannot be read.
bool follow_links(const char* name, Path& target, struct stat& info, bool& exists)
{
    std::size_t length = 0;
    errno = ENAMETOOLONG;  // what a path that does not fit fails with
    if (!append(target, length, name, std::strlen(name))) {
        return false;
    }
    for (int links = 0;; ++links) {
        if (lstat(target.data(), &info) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return true;
        }
        if (links == max_links) {
            errno = ELOOP;
            return false;
        }
        const ssize_t read = readlink(target.data(), link_text.data(), link_text.size());
        if (read <= 0 || static_cast<std::size_t>(read) >= link_text.size()) {
            return false;
        }
        length = link_text[0] == '/' ? 0 : name_start(target.data());
        target[length] = '\0';
        errno = ENAMETOOLONG;
        if (!append(target, length, link_text.data(), static_cast<std::size_t>(read))) {
            return false;
        }
    }
}

bool write_all(int file, std::span<const unsigned char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A device or a FIFO has no folder entry to replace: its bytes go to it directly.
Outcome write_in_place(const Path& target, std::span<const unsigned char> bytes)
{
    const int file = open(target.data(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        return Outcome::open_failed;
    }
    const bool whole = write_all(file, bytes);
    const bool closed = close(file) == 0;
    return whole && closed ? Outcome::written : Outcome::write_failed;
}

// Creates the temporary file, trying new random parts while the name is taken.  Its
// creation fails where the name would be a link, so nothing but a new file is written.
int create_temporary(Path& temporary, std::size_t random_at, mode_t mode)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30U ^
                         static_cast<std::uint64_t>(getpid()) << 12U;
    for (unsigned tries = 0; tries < name_tries; ++tries) {
        next_random_part(seed, temporary, random_at);
        const int file = open(temporary.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (file >= 0 || errno != EEXIST) {
            return file;
        }
    }
    return -1;
}

// A folder open to be locked, known by its device and inode, so that the same folder
// under two spellings is locked once: a second flock on it would wait for the first.
struct Lock {
    int folder;
    dev_t device;
    ino_t inode;
    std::pair<dev_t, ino_t> key() const { return {device, inode}; }
};

// Opens the folder of `target` for its lock; false when it cannot be opened (a folder
// that can be written but not read), and the rename then goes ahead unlocked.
bool open_folder(const Path& target, Lock& lock)
{
    const std::size_t start = name_start(target.data());
    std::size_t at = 0;
    if (start == 0 ? !append(folder, at, ".", 1) : !append(folder, at, target.data(), start)) {
        return false;
    }
    lock.folder = open(folder.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.folder < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(lock.folder, &info) != 0) {
        close(lock.folder);
        return false;
    }
    lock.device = info.st_dev;
    lock.inode = info.st_ino;
    return true;
}

Outcome stage_in_slot(std::size_t slot_index, const char* name, std::span<const unsigned char> bytes);

}  // namespace

// Every failure of stage leaves its reason in errno.
Outcome stage(std::size_t slot_index, const char* name, std::span<const unsigned char> bytes)
{
    const Outcome outcome = stage_in_slot(slot_index, name, bytes);
    slots[slot_index].error = outcome == Outcome::written ? 0 : errno;
    return outcome;
}

int error(std::size_t slot)
{
    return slots[slot].error;
}

namespace {

Outcome stage_in_slot(std::size_t slot_index, const char* name, std::span<const unsigned char> bytes)
{
    assert(slot_index < slots.size());
    Slot& slot = slots[slot_index];
    assert(!slot.waiting);

    struct stat info {};
    bool exists = false;
    if (!follow_links(name, slot.target, info, exists)) {
        return Outcome::open_failed;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return Outcome::open_failed;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return write_in_place(slot.target, bytes);
    }

    std::size_t random_at = 0;
    if (!name_temporary(slot.target, name_start(slot.target.data()), slot.temporary, random_at)) {
        errno = ENAMETOOLONG;
        return Outcome::open_failed;
    }
    // A new file gets 0666 less the umask, from the system itself.  A file replaced
    // keeps its permission bits: the new one starts as 0600, never more open than
    // meant, and takes them with fchmod, which fails where the file system keeps no
    // permission bits (a FAT card); that is no failure of the output.
    const int file = create_temporary(slot.temporary, random_at, exists ? 0600 : 0666);
    if (file < 0) {
        return Outcome::open_failed;
    }
    if (exists) {
        fchmod(file, info.st_mode & 0777);
    }
    const bool whole = write_all(file, bytes);
    const bool closed = close(file) == 0;
    if (!whole || !closed) {
        unlink(slot.temporary.data());
        return Outcome::write_failed;
    }
    slot.waiting = true;
    return Outcome::written;
}

}  // namespace

void commit(std::span<Outcome> outcomes)
{
    assert(outcomes.size() <= slots.size());

    FolderLocks<Lock, max_files> locks;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Lock lock{};
        if (slots[i].waiting && open_folder(slots[i].target, lock) && !locks.add(lock)) {
            close(lock.folder);
        }
    }
    for (const Lock& lock : locks.held()) {
        while (flock(lock.folder, LOCK_EX) != 0 && errno == EINTR) {
        }
    }

    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.waiting && rename(slot.temporary.data(), slot.target.data()) != 0) {
            slot.error = errno;
            unlink(slot.temporary.data());
            outcomes[i] = Outcome::open_failed;
        }
        slot.waiting = false;
    }

    // Closing a folder gives up its lock.
    for (const Lock& lock : locks.held()) {
        close(lock.folder);
    }
}

}  // namespace native
}  // namespace output
