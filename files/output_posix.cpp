// Writing outputs on a POSIX system.  Every file is named relative to an open
// descriptor of its folder (openat, renameat), so a name as long as the system takes
// works and no folder on the way can be swapped between the look and the write.
// A path is walked one part at a time, each opened without following it (a folder
// for reading, anything else with O_PATH) and looked at through that descriptor;
// links are followed by the walk, not by the system, so that the rule for links in
// shared folders holds on every part of the path whatever the system's own setting
// (which looks only at the last part).  What is then written or read is opened again
// from the descriptor that was looked at (/proc/self/fd/N), never by its name.  The
// pair's lock is an flock on the folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "files/folder_locks.hpp"
#include "files/host_files.hpp"
#include "files/output.hpp"
#include "files/output_platform.hpp"
#include "files/platform.hpp"
#include "files/temporary_name.hpp"

namespace output::native {
namespace {

using Path = PathOf<char, PATH_MAX>;
using Name = PathOf<char, NAME_MAX + 1>;

// The most links followed from a destination to its target, as the kernel's own limit.
constexpr int max_links = 40;

struct Slot {
    int folder = -1;               // the target's folder
    bool folder_readable = false;  // opened for reading: it can be locked and flushed
    bool renamed = false;          // the new file took the target's name: the folder waits to be flushed
    Name name{};                   // the target's name in it
    bool exists = false;
    struct stat info {};      // the target's, when it exists
    int target = -1;          // an O_PATH descriptor of the target, when it exists
    bool host_named = false;  // a name on the way is a host file's
    int descriptor = -1;      // in place: one of the run's own descriptors, written and kept open
    Name temporary{};
    int file = -1;  // the temporary file while it is written
    // Set while the temporary file is there, for the signal handler to remove it.
    volatile std::sig_atomic_t temporary_made = 0;
};

std::array<Slot, slot_count> slots;
Path link_text;  // the contents of one link, while links are followed
Path pending;    // the parts of a path not walked yet
Path spliced;    // a link's contents followed by the parts after the link

Status open_failure(int error)
{
    return failed(Outcome::open_failed, error);
}

// SIGINT, SIGTERM, SIGHUP: every temporary file there is removed, then the run ends
// by the signal, as it would have without the handler.
void end_by_signal(int signal)
{
    const int saved = errno;
    for (Slot& slot : slots) {
        if (slot.temporary_made != 0) {
            unlinkat(slot.folder, slot.temporary.data(), 0);
            slot.temporary_made = 0;
        }
    }
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    errno = saved;
}

constexpr std::array<int, 3> ending_signals{SIGINT, SIGTERM, SIGHUP};

// Holds the ending signals back while a temporary file comes or goes, so that the
// handler knows of every one there is; gives back the mask to restore.  (Not a
// guard object: the calls between are cancellation points, which would bring the
// C++ runtime's unwinding into a program that needs nothing but the C library.)
sigset_t hold_signals()
{
    sigset_t set;
    sigset_t old;
    sigemptyset(&set);
    for (const int signal : ending_signals) {
        sigaddset(&set, signal);
    }
    sigprocmask(SIG_BLOCK, &set, &old);
    return old;
}

void let_signals_through(const sigset_t& old)
{
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Whether /proc/self/fd reopens a descriptor's own file: a kernel's process file
// system, not the browser's file system in memory, which has the folder but not that.
// Asked once a run (a static of a function would bring in the C++ runtime's guard).
int procfs = -1;
constexpr long proc_super_magic = 0x9FA0;  // the kernel's name for its process file system
bool descriptors_reopen()
{
    if (procfs < 0) {
        struct statfs info {};
        procfs = statfs("/proc/self/fd", &info) == 0 && static_cast<long>(info.f_type) == proc_super_magic ? 1 : 0;
    }
    return procfs == 1;
}

// Opens again, from itself, what the O_PATH descriptor `target` was opened on: the
// very file that was looked at, whatever its name in `folder` leads to by now.
// Without /proc (the browser's file system, where no other user plants anything) it
// is opened by its name, not followed, and only if it is still the file looked at.
int reopen(int target, int folder, const char* name, int flags)
{
    if (descriptors_reopen()) {
        std::array<char, 32> self{};
        std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", target);
        return open(self.data(), flags | O_CLOEXEC);
    }
    const int file = openat(folder, name, flags | O_NOFOLLOW | O_CLOEXEC);
    struct stat looked {};
    struct stat opened {};
    if (file >= 0 && (fstat(target, &looked) != 0 || fstat(file, &opened) != 0 || looked.st_dev != opened.st_dev ||
                      looked.st_ino != opened.st_ino)) {
        close(file);
        errno = ENOENT;
        return -1;
    }
    return file;
}

// Opens the entry `name` of `folder` without following it: a folder for reading where
// it can be (so that it can be locked and flushed), anything else, or a folder that
// cannot be read, as an O_PATH descriptor to look at.  `readable` says which.
int open_entry(int folder, const char* name, bool& readable)
{
    int entry = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    readable = entry >= 0;
    if (entry < 0 && errno != ENOENT) {
        entry = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }
    return entry;
}

// Whoever is not the user nor the owner of the folder `in`.
bool stranger(const struct stat& in, const struct stat& entry)
{
    return entry.st_uid != geteuid() && entry.st_uid != in.st_uid;
}

// The rule of the kernel's protected links, FIFOs and files, whatever the system's
// own setting, for every part of a path: in a sticky folder anyone may write to,
// what a stranger put there is neither followed nor written.  And nowhere is a
// stranger's FIFO opened, on which the run would wait for as long as they like.
bool planted(int folder, const struct stat& entry)
{
    struct stat in {};
    if (fstat(folder, &in) != 0) {
        return true;
    }
    const bool shared = (in.st_mode & S_ISVTX) != 0 && (in.st_mode & S_IWOTH) != 0;
    return stranger(in, entry) && (shared || S_ISFIFO(entry.st_mode));
}

void close_descriptor(int& descriptor)
{
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

// The next part of the path in `pending` from `at`: its start and length, `at` moved
// past it and its slashes; `last` when nothing follows, `folder` when slashes do
// ("a/": a folder, never a file).
struct Part {
    std::size_t start;
    std::size_t length;
    bool last;
    bool folder;
};
Part next_part(std::size_t& at)
{
    while (pending[at] == '/') {
        ++at;
    }
    const std::size_t start = at;
    while (pending[at] != '\0' && pending[at] != '/') {
        ++at;
    }
    const std::size_t end = at;
    while (pending[at] == '/') {
        ++at;
    }
    return {start, end - start, pending[at] == '\0', at > end && pending[at] == '\0'};
}

// Puts the link's contents in place of the parts walked so far: the link's text,
// then what followed the link in the path.  0, or ENAMETOOLONG.
int splice(std::size_t link_length, std::size_t rest)
{
    std::size_t at = 0;
    if (!append(spliced, at, link_text.data(), link_length)) {
        return ENAMETOOLONG;
    }
    const std::size_t rest_length = std::strlen(pending.data() + rest);
    if (rest_length > 0 && (!append(spliced, at, "/", 1) || !append(spliced, at, pending.data() + rest, rest_length))) {
        return ENAMETOOLONG;
    }
    std::memcpy(pending.data(), spliced.data(), at + 1);
    return 0;
}

// Whether the slot's folder is this process's folder of descriptors (/proc/self/fd,
// which /dev/fd and /dev/stdout lead into).
bool in_descriptor_folder(int folder)
{
    struct stat own {};
    struct stat in {};
    return stat("/proc/self/fd", &own) == 0 && fstat(folder, &in) == 0 && own.st_dev == in.st_dev &&
           own.st_ino == in.st_ino;
}

// The descriptor a name in the descriptor folder is, or -1 for a name that is no number.
int descriptor_named(const char* name)
{
    int number = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || number > 100000) {
            return -1;
        }
        number = number * 10 + (*c - '0');
    }
    return name[0] == '\0' ? -1 : number;
}

}  // namespace

void prepare()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    for (const int signal : ending_signals) {
        struct sigaction action {};
        // A signal ignored by whoever started the run (nohup) stays ignored.
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
            action.sa_handler = end_by_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            sigaction(signal, &action, nullptr);
        }
    }
}

namespace {

// Walks the path in `pending` from the folder `from` (a descriptor, taken
// over) to its last part, following links: the slot gets the last part's folder and
// name, and its target when there is one.  0, or the reason it cannot be walked.
int walk(Slot& slot, int from, bool from_readable)
{
    int at_folder = from;
    bool at_readable = from_readable;
    std::size_t at = 0;
    for (int links = 0;;) {
        const Part part = next_part(at);
        const char* name = pending.data() + part.start;
        if (part.length == 0 || part.folder ||
            (part.last && part.length <= 2 && name[0] == '.' && name[part.length - 1] == '.')) {
            close(at_folder);
            return EISDIR;  // the path names a folder: "/", "a/", "a/.."
        }
        if (part.length >= slot.name.size()) {
            close(at_folder);
            return ENAMETOOLONG;
        }
        std::memcpy(slot.name.data(), name, part.length);
        slot.name[part.length] = '\0';
        if (part.last && in_descriptor_folder(at_folder)) {
            const int number = descriptor_named(slot.name.data());
            const int flags = number < 0 ? -1 : fcntl(number, F_GETFL);
            if (flags >= 0) {
                close(at_folder);
                if ((flags & O_ACCMODE) == O_RDONLY) {
                    return EBADF;
                }
                slot.descriptor = number;
                return 0;
            }
        }
        bool readable = false;
        const int entry = open_entry(at_folder, slot.name.data(), readable);
        struct stat info {};
        if (entry < 0 || fstat(entry, &info) != 0) {
            const int error = errno;
            if (entry >= 0) {
                close(entry);
            }
            if (error == ENOENT && part.last) {
                slot.folder = at_folder;  // a new file, to be made here
                slot.folder_readable = at_readable;
                return 0;
            }
            close(at_folder);
            return error;
        }
        if (S_ISLNK(info.st_mode)) {
            const bool refused = planted(at_folder, info);
            const ssize_t read = refused ? 0 : readlinkat(entry, "", link_text.data(), link_text.size() - 1);
            const int error = refused                                                               ? EACCES
                              : read < 0                                                            ? errno
                              : read == 0 || static_cast<std::size_t>(read) >= link_text.size() - 1 ? ENAMETOOLONG
                              : ++links > max_links                                                 ? ELOOP
                                                                                                    : 0;
            close(entry);
            const std::size_t length = error == 0 ? static_cast<std::size_t>(read) % link_text.size() : 0;
            link_text[length] = '\0';
            if (part.last) {
                slot.host_named = slot.host_named || host_files::is_host_file_name(link_text.data());
            }
            const int spliced_error = error != 0 ? error : splice(length, at);
            if (spliced_error != 0) {
                close(at_folder);
                return spliced_error;
            }
            at = 0;
            // A link's contents count from the link's own folder, or from the root.
            if (pending[0] == '/') {
                close(at_folder);
                at_folder = open_entry(AT_FDCWD, "/", at_readable);
                if (at_folder < 0) {
                    return errno;
                }
            }
            continue;
        }
        if (!part.last) {
            close(at_folder);
            if (!S_ISDIR(info.st_mode)) {
                close(entry);
                return ENOTDIR;
            }
            at_folder = entry;
            at_readable = readable;
            continue;
        }
        slot.folder = at_folder;
        slot.folder_readable = at_readable;
        slot.target = entry;
        slot.info = info;
        slot.exists = true;
        return 0;
    }
}

}  // namespace

Status find_target(std::size_t slot_index, const char* name, Kind& kind, Purpose purpose)
{
    assert(slot_index < slots.size());
    Slot& slot = slots[slot_index];
    close_descriptor(slot.folder);
    close_descriptor(slot.target);
    slot.folder_readable = false;
    slot.exists = false;
    slot.descriptor = -1;
    slot.host_named = host_files::is_host_file_name(::platform::stored_name(name));
    kind = Kind::file;
    std::size_t length = std::strlen(name);
    if (length == 0) {
        return open_failure(ENOENT);
    }
    if (length >= pending.size()) {
        return open_failure(ENAMETOOLONG);
    }
    std::memcpy(pending.data(), name, length + 1);
    bool readable = false;
    const int from = open_entry(AT_FDCWD, name[0] == '/' ? "/" : ".", readable);
    if (from < 0) {
        return open_failure(errno);
    }
    if (const int error = walk(slot, from, readable); error != 0) {
        return open_failure(error);
    }
    if (slot.descriptor >= 0) {
        kind = Kind::in_place;
        return {};
    }
    if (!slot.exists) {
        return {};
    }
    if (S_ISDIR(slot.info.st_mode)) {
        return open_failure(EISDIR);
    }
    if (planted(slot.folder, slot.info) && (!S_ISREG(slot.info.st_mode) || purpose == Purpose::write)) {
        return open_failure(EACCES);
    }
    if (!S_ISREG(slot.info.st_mode)) {
        kind = Kind::in_place;
        return {};
    }
    // A file the user may not write is left as it is, as an editor leaves it.
    if (purpose == Purpose::write && faccessat(slot.folder, slot.name.data(), W_OK, AT_EACCESS) != 0) {
        return open_failure(errno);
    }
    return {};
}

bool target_is(std::size_t slot_index, std::FILE* input)
{
    const Slot& slot = slots[slot_index];
    struct stat read_from {};
    return slot.exists && fstat(fileno(input), &read_from) == 0 && read_from.st_dev == slot.info.st_dev &&
           read_from.st_ino == slot.info.st_ino;
}

bool named_as_host_file(std::size_t slot_index)
{
    return slots[slot_index].host_named;
}

bool target_exists(std::size_t slot_index)
{
    return slots[slot_index].exists || slots[slot_index].descriptor >= 0;
}

std::uintmax_t target_size(std::size_t slot_index)
{
    const Slot& slot = slots[slot_index];
    return slot.exists && S_ISREG(slot.info.st_mode) && slot.info.st_size > 0
               ? static_cast<std::uintmax_t>(slot.info.st_size)
               : 0;
}

int read_start(std::size_t slot_index, std::span<unsigned char> into, std::size_t& got)
{
    got = 0;
    const Slot& slot = slots[slot_index];
    if (!slot.exists || !S_ISREG(slot.info.st_mode)) {
        return EINVAL;
    }
    const int file = reopen(slot.target, slot.folder, slot.name.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (file < 0) {
        return errno;
    }
    int error = 0;
    while (got < into.size()) {
        const ssize_t read_now = read(file, into.data() + got, into.size() - got);
        if (read_now < 0 && errno == EINTR) {
            continue;
        }
        if (read_now <= 0) {
            error = read_now < 0 ? errno : 0;
            break;
        }
        got += static_cast<std::size_t>(read_now);
    }
    close(file);
    return error;
}

std::FILE* open_to_read(std::size_t slot_index)
{
    const Slot& slot = slots[slot_index];
    if (!slot.exists) {
        errno = ENOENT;
        return nullptr;
    }
    const int file = reopen(slot.target, slot.folder, slot.name.data(), O_RDONLY | O_NOCTTY);
    if (file < 0) {
        return nullptr;
    }
    std::FILE* stream = fdopen(file, "rb");
    if (stream == nullptr) {
        const int error = errno;
        close(file);
        errno = error;
    }
    return stream;
}

bool same_target(std::size_t a, std::size_t b)
{
    const Slot& one = slots[a];
    const Slot& other = slots[b];
    if (one.exists || other.exists) {
        return one.exists && other.exists && one.info.st_dev == other.info.st_dev &&
               one.info.st_ino == other.info.st_ino;
    }
    struct stat first {};
    struct stat second {};
    return fstat(one.folder, &first) == 0 && fstat(other.folder, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino && std::strcmp(one.name.data(), other.name.data()) == 0;
}

namespace {

Status write_all(int file, std::span<const unsigned char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return failed(Outcome::write_failed, written < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(written);
    }
    return {};
}

}  // namespace

Status write_in_place(std::size_t slot_index, std::span<const unsigned char> bytes)
{
    const Slot& slot = slots[slot_index];
    if (slot.descriptor >= 0) {
        return write_all(slot.descriptor, bytes);
    }
    const int file = reopen(slot.target, slot.folder, slot.name.data(), O_WRONLY | O_NOCTTY);
    if (file < 0) {
        return open_failure(errno);
    }
    Status status = write_all(file, bytes);
    if (close(file) != 0 && status.outcome == Outcome::written) {
        status = failed(Outcome::write_failed, errno);
    }
    return status;
}

Status create_temporary(std::size_t slot_index)
{
    Slot& slot = slots[slot_index];
    long limit = fpathconf(slot.folder, _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) {
        limit = NAME_MAX;
    }
    std::size_t random_at = 0;
    if (!name_temporary(slot.name.data(), static_cast<std::size_t>(limit), slot.temporary, 0, random_at)) {
        return open_failure(ENAMETOOLONG);
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30U ^
                         static_cast<std::uint64_t>(getpid()) << 12U;
    // A new file gets 0666 less the umask, from the system itself.  A file replaced
    // keeps its permission bits: the new one starts as 0600, never more open than
    // meant, and takes them with fchmod, which fails where the file system keeps no
    // permission bits (a FAT card); that is no failure of the output.
    const mode_t mode = slot.exists ? 0600 : 0666;
    for (unsigned tries = 0; tries < name_tries; ++tries) {
        next_random_part(seed, slot.temporary, random_at);
        const sigset_t old = hold_signals();
        // Its creation fails where the name would be a link, so nothing but a new file is written.
        slot.file =
            openat(slot.folder, slot.temporary.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        const int error = errno;
        slot.temporary_made = slot.file >= 0 ? 1 : 0;
        let_signals_through(old);
        if (slot.file >= 0) {
            if (slot.exists) {
                fchmod(slot.file, slot.info.st_mode & 0777);
            }
            return {};
        }
        if (error != EEXIST) {
            return open_failure(error);
        }
    }
    return open_failure(EEXIST);
}

Status write_temporary(std::size_t slot_index, std::span<const unsigned char> bytes)
{
    Slot& slot = slots[slot_index];
    Status status = write_all(slot.file, bytes);
    // On the device before the rename, so that the name never leads to a file whose
    // bytes are not there yet.  A file system that keeps nothing to flush says EINVAL.
    if (status.outcome == Outcome::written && fdatasync(slot.file) != 0 && errno != EINVAL) {
        status = failed(Outcome::write_failed, errno);
    }
    if (close(slot.file) != 0 && status.outcome == Outcome::written) {
        status = failed(Outcome::write_failed, errno);
    }
    slot.file = -1;
    return status;
}

void remove_temporary(std::size_t slot_index)
{
    Slot& slot = slots[slot_index];
    if (slot.file >= 0) {
        close(slot.file);
        slot.file = -1;
    }
    const sigset_t old = hold_signals();
    if (slot.temporary_made != 0) {
        unlinkat(slot.folder, slot.temporary.data(), 0);
        slot.temporary_made = 0;
    }
    let_signals_through(old);
}

namespace {

// Whether the target's name in its folder still leads where the walk found: to the
// very file looked at, or, for a new file, to nothing; or, not `exactly`, to a
// regular file no stranger put in a shared folder, or nothing.
bool name_unchanged(const Slot& slot, bool exactly)
{
    struct stat now {};
    if (fstatat(slot.folder, slot.name.data(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT && (!slot.exists || !exactly);
    }
    if (slot.exists && now.st_dev == slot.info.st_dev && now.st_ino == slot.info.st_ino) {
        return true;
    }
    return !exactly && S_ISREG(now.st_mode) && !planted(slot.folder, now);
}

// Renames the temporary file to the target's name while that name leads where the
// walk found.  Where nothing was, the system itself refuses to replace what is there
// by then (RENAME_NOREPLACE, where the kernel and the file system have it);
// elsewhere the name is looked at first, and what is put there in the moment between
// is replaced by the rename, which never follows a link, rather than written into.
int rename_into_place(const Slot& slot, bool exactly)
{
#ifdef RENAME_NOREPLACE
    if (!slot.exists && exactly) {
        if (renameat2(slot.folder, slot.temporary.data(), slot.folder, slot.name.data(), RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            return errno == EEXIST ? name_changed : errno;
        }
    }
#endif
    if (!name_unchanged(slot, exactly)) {
        return name_changed;
    }
    return renameat(slot.folder, slot.temporary.data(), slot.folder, slot.name.data()) == 0 ? 0 : errno;
}

}  // namespace

Status replace(std::size_t slot_index, bool exactly)
{
    Slot& slot = slots[slot_index];
    const sigset_t old = hold_signals();
    const int error = rename_into_place(slot, exactly);
    if (error == 0) {
        slot.temporary_made = 0;
    }
    let_signals_through(old);
    if (error != 0) {
        return open_failure(error);
    }
    slot.renamed = true;
    return {};
}

namespace {

// A folder's lock: a descriptor of its own (closing it gives the lock up), known by
// the folder's device and inode, so that the same folder under two spellings is
// locked once: a second flock on it would wait for the first.
struct Lock {
    int folder;
    dev_t device;
    ino_t inode;
    std::pair<dev_t, ino_t> key() const { return {device, inode}; }
};

FolderLocks<Lock, max_files> locks;

void sleep_a_little()
{
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
}

}  // namespace

int lock_folders(std::span<const std::size_t> locked_slots, bool shared, unsigned milliseconds)
{
    locks = {};
    for (const std::size_t i : locked_slots) {
        const Slot& slot = slots[i];
        struct stat info {};
        if (!slot.folder_readable || fstat(slot.folder, &info) != 0) {
            const int error = slot.folder_readable ? errno : EACCES;
            unlock_folders();
            return error;
        }
        const Lock lock{-1, info.st_dev, info.st_ino};
        if (locks.add(lock)) {
            for (Lock& held : locks.held()) {
                if (held.key() == lock.key()) {
                    held.folder = fcntl(slot.folder, F_DUPFD_CLOEXEC, 0);
                }
            }
        }
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (const Lock& lock : locks.held()) {
        while (lock.folder < 0 || flock(lock.folder, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
            const int error = lock.folder < 0 ? EMFILE : errno;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long long waited = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1'000'000;
            if ((error != EWOULDBLOCK && error != EINTR) || waited >= milliseconds) {
                unlock_folders();
                return error;
            }
            sleep_a_little();
        }
    }
    return 0;
}

void unlock_folders()
{
    for (const Lock& lock : locks.held()) {
        if (lock.folder >= 0) {
            close(lock.folder);
        }
    }
    locks = {};
}

namespace {

bool same_folder(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// True when a slot after `slot_index` renamed a file into the same folder: that one flushes it.
bool renamed_later_into_same_folder(std::size_t slot_index)
{
    for (std::size_t later = slot_index + 1; later < slots.size(); ++later) {
        if (slots[later].renamed && same_folder(slots[slot_index].folder, slots[later].folder)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void release(std::size_t slot_index)
{
    Slot& slot = slots[slot_index];
    // The new name on the device too, once a folder: the slots are released in order, so
    // the last one renamed into a folder flushes it.  The file is in place whatever this gives.
    if (slot.renamed && slot.folder_readable && !renamed_later_into_same_folder(slot_index)) {
        fsync(slot.folder);
    }
    slot.renamed = false;
    close_descriptor(slot.folder);
    close_descriptor(slot.target);
}

}  // namespace output::native
