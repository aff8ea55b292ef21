// Writing outputs on Windows: a temporary file created anew beside the destination's
// final target, moved over it with MoveFileExW while the run holds the lock of its
// folder, a named mutex of the folder's volume and file index.  An existing
// destination is opened once to learn what it is: a directory, a device (written in
// place), or a file, whose links are followed to the file that is replaced.
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <compare>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <span>

#include "files/folder_locks.hpp"
#include "files/handle_windows.hpp"
#include "files/output.hpp"
#include "files/output_platform.hpp"
#include "files/temporary_name.hpp"
#include "files/wide_windows.hpp"

namespace output {

void fail_writes_past_size_limit()
{
    // Windows has no file-size limit that ends a program: a write past any limit fails.
}

namespace {

using ::platform::Handle;
using ::platform::Identity;
using ::platform::identity_of;
using ::platform::open_to_look;
using ::platform::WidePath;

}  // namespace

namespace native {
namespace {

struct Slot {
    bool waiting = false;  // `temporary` waits to be moved over `target`
    WidePath target{};     // the destination, its links followed
    WidePath temporary{};  // the new file beside the target
    int error = 0;         // the failure's errno value
};

// The errno value that means what the system's error does, so that the reason reads
// as on POSIX.
int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return EISDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
    }
}

std::array<Slot, max_files> slots;
WidePath folder;  // a target's folder, while it is opened for its lock

// Where the last part of `path` begins: after its last '\' or '/', or after the
// colon of a drive ("C:name"), or 0.
std::size_t name_start(const wchar_t* path)
{
    std::size_t start = path[0] != L'\0' && path[1] == L':' ? 2 : 0;
    for (std::size_t i = 0; path[i] != L'\0'; ++i) {
        if (path[i] == L'\\' || path[i] == L'/') {
            start = i + 1;
        }
    }
    return start;
}

bool write_all(HANDLE file, std::span<const unsigned char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30U));
        DWORD written = 0;
        if (WriteFile(file, bytes.data() + done, part, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// A device (NUL, a printer port) has no folder entry to replace: its bytes go to it directly.
Outcome write_in_place(const WidePath& target, std::span<const unsigned char> bytes)
{
    const HANDLE file = CreateFileW(target.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Outcome::open_failed;
    }
    const bool whole = write_all(file, bytes);
    const bool closed = CloseHandle(file) != 0;
    return whole && closed ? Outcome::written : Outcome::write_failed;
}

// Learns what the destination in `slot.target` is.  A file there is replaced at its
// final path, its links followed; a destination not there yet is created as named.
// False when it cannot be written as a file: a directory, a folder on the way
// missing, a path that cannot be followed.  A device sets `device`.
bool find_target(Slot& slot, bool& device)
{
    device = false;
    const Handle existing(open_to_look(slot.target.data()));
    if (!existing.valid()) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if (GetFileType(existing.get()) != FILE_TYPE_DISK) {
        device = true;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(existing.get(), &info) == 0) {
        return false;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    const DWORD length = GetFinalPathNameByHandleW(existing.get(), slot.target.data(),
                                                   static_cast<DWORD>(slot.target.size()), FILE_NAME_NORMALIZED);
    return length > 0 && length < slot.target.size();
}

// Creates the temporary file, trying new random parts while the name is taken.  Only
// a new file is ever created, never one (or a link) that is there already.
HANDLE create_temporary(WidePath& temporary, std::size_t random_at)
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.QuadPart) ^ static_cast<std::uint64_t>(GetCurrentProcessId())
                                                                        << 32U;
    for (unsigned tries = 0; tries < name_tries; ++tries) {
        next_random_part(seed, temporary, random_at);
        const HANDLE file =
            CreateFileW(temporary.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// A folder's lock, known by the folder's identity, so that the same folder under two
// spellings is locked once.
struct Lock {
    Identity folder;
    HANDLE mutex;
    const Identity& key() const { return folder; }
};

// The identity of the folder `target` is in; false when it cannot be opened, and
// the move then goes ahead unlocked.
bool folder_of(const WidePath& target, Identity& identity)
{
    const std::size_t start = name_start(target.data());
    std::size_t at = 0;
    if (start == 0 ? !append(folder, at, L".", 1) : !append(folder, at, target.data(), start)) {
        return false;
    }
    const Handle opened(open_to_look(folder.data()));
    return opened.valid() && identity_of(opened.get(), identity);
}

// The named mutex of a folder, held until released; a run that ended while it held
// it gives it up (WAIT_ABANDONED), as a killed run's flock goes with it.
HANDLE take_lock(const Identity& identity)
{
    std::array<wchar_t, 96> name{};
    std::swprintf(name.data(), name.size(), L"Local\\startup-graphics-outputs-%08lX-%08lX%08lX",
                  static_cast<unsigned long>(identity.volume), static_cast<unsigned long>(identity.index_high),
                  static_cast<unsigned long>(identity.index_low));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.data());
    if (mutex == nullptr) {
        return nullptr;
    }
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

// Windows refuses to replace a file while any program has it open, even for a
// moment: an indexer, a virus scanner, another run learning what its destination is.
// Such a refusal is tried again for about a second; a file that stays refused (one
// marked read-only, one held open) gives the open failure.
bool move_into_place(const Slot& slot)
{
    constexpr int tries = 40;
    for (int i = 0;; ++i) {
        if (MoveFileExW(slot.temporary.data(), slot.target.data(), MOVEFILE_REPLACE_EXISTING) != 0) {
            return true;
        }
        const DWORD error = GetLastError();
        if (i + 1 == tries || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return false;
        }
        Sleep(25);
    }
}

Outcome stage_in_slot(std::size_t slot_index, const char* name, std::span<const unsigned char> bytes);

}  // namespace

// Every failure of stage leaves its reason as the thread's last error.
Outcome stage(std::size_t slot_index, const char* name, std::span<const unsigned char> bytes)
{
    const Outcome outcome = stage_in_slot(slot_index, name, bytes);
    slots[slot_index].error = outcome == Outcome::written ? 0 : errno_of(GetLastError());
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

    bool device = false;
    if (!::platform::to_wide(name, slot.target) || !find_target(slot, device)) {
        return Outcome::open_failed;
    }
    if (device) {
        return write_in_place(slot.target, bytes);
    }

    std::size_t random_at = 0;
    if (!name_temporary(slot.target, name_start(slot.target.data()), slot.temporary, random_at)) {
        return Outcome::open_failed;
    }
    const HANDLE file = create_temporary(slot.temporary, random_at);
    if (file == INVALID_HANDLE_VALUE) {
        return Outcome::open_failed;
    }
    const bool whole = write_all(file, bytes);
    const bool closed = CloseHandle(file) != 0;
    if (!whole || !closed) {
        const DWORD failure = GetLastError();
        DeleteFileW(slot.temporary.data());
        SetLastError(failure);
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
        if (slots[i].waiting && folder_of(slots[i].target, lock.folder)) {
            locks.add(lock);  // a folder held already has nothing open to close
        }
    }
    for (Lock& lock : locks.held()) {
        lock.mutex = take_lock(lock.folder);
    }

    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.waiting && !move_into_place(slot)) {
            slot.error = errno_of(GetLastError());
            DeleteFileW(slot.temporary.data());
            outcomes[i] = Outcome::open_failed;
        }
        slot.waiting = false;
    }

    for (const Lock& lock : locks.held()) {
        if (lock.mutex != nullptr) {
            ReleaseMutex(lock.mutex);
            CloseHandle(lock.mutex);
        }
    }
}

}  // namespace native
}  // namespace output
