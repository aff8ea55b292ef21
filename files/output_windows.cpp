// Writing outputs on Windows: a temporary file created anew beside the destination's
// final target, moved over it with MoveFileExW (written through to the device) while
// the run holds the lock of its folder, a named mutex of the folder's volume and file
// index.  An existing destination is opened once to learn what it is: a directory, a
// device (written in place), a read-only file (left alone), or a file, whose links are
// followed to the file that is replaced.
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <span>

#include "files/folder_locks.hpp"
#include "files/handle_windows.hpp"
#include "files/host_files.hpp"
#include "files/output.hpp"
#include "files/output_platform.hpp"
#include "files/platform.hpp"
#include "files/temporary_name.hpp"
#include "files/wide_windows.hpp"

namespace output::native {
namespace {

using ::platform::Handle;
using ::platform::Identity;
using ::platform::identity_of;
using ::platform::open_to_look;
using ::platform::WidePath;

// The longest name a folder holds, in UTF-16 units, on every file system Windows writes.
constexpr std::size_t name_limit = 255;

struct Slot {
    WidePath target{};  // the destination, its links followed
    bool exists = false;
    bool host_named = false;  // the destination's name is a host file's
    std::uintmax_t size = 0;  // the target's length, when it exists
    Identity identity{};      // the target's, when it exists
    WidePath temporary{};
    HANDLE file = INVALID_HANDLE_VALUE;  // the temporary file while it is written
    bool temporary_made = false;
};

std::array<Slot, slot_count> slots;
WidePath folder;  // a target's folder, while it is opened

// The errno value nearest to the system's error code.
int error_number(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DIRECTORY: return EISDIR;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EIO;
    }
}

Status system_failure(Outcome outcome)
{
    return failed(outcome, error_number(GetLastError()));
}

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

// The identity of the folder `target` is in; false when it cannot be opened.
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

Status write_all(HANDLE file, std::span<const unsigned char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30U));
        DWORD written = 0;
        if (WriteFile(file, bytes.data() + done, part, &written, nullptr) == 0) {
            return system_failure(Outcome::write_failed);
        }
        if (written == 0) {
            return failed(Outcome::write_failed, ENOSPC);
        }
        done += written;
    }
    return {};
}

}  // namespace

void prepare()
{
    // Windows has no file-size limit that ends a program, and no signal for a pipe
    // without a reader: such a write fails as it is.
}

Status find_target(std::size_t slot_index, const char* name, Kind& kind, Purpose purpose)
{
    assert(slot_index < slots.size());
    Slot& slot = slots[slot_index];
    slot.exists = false;
    slot.size = 0;
    slot.host_named = host_files::is_host_file_name(::platform::stored_name(name));
    kind = Kind::file;
    if (!::platform::to_wide(name, slot.target)) {
        return failed(Outcome::open_failed, ENOENT);
    }
    // A destination not there yet is created as named.
    const Handle existing(open_to_look(slot.target.data()));
    if (!existing.valid()) {
        return GetLastError() == ERROR_FILE_NOT_FOUND ? Status{} : system_failure(Outcome::open_failed);
    }
    if (GetFileType(existing.get()) != FILE_TYPE_DISK) {
        kind = Kind::in_place;
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(existing.get(), &info) == 0) {
        return system_failure(Outcome::open_failed);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return failed(Outcome::open_failed, EISDIR);
    }
    // Known even where it is not written, so that a destination that is an input is told.
    slot.exists = true;
    slot.size = static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32U | info.nFileSizeLow;
    slot.identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    // A read-only file is left as it is, as an editor leaves it.
    if (purpose == Purpose::write && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return failed(Outcome::open_failed, EACCES);
    }
    const DWORD length = GetFinalPathNameByHandleW(existing.get(), slot.target.data(),
                                                   static_cast<DWORD>(slot.target.size()), FILE_NAME_NORMALIZED);
    return length > 0 && length < slot.target.size() ? Status{} : system_failure(Outcome::open_failed);
}

bool target_is(std::size_t slot_index, std::FILE* input)
{
    const auto read_from = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(input)));
    Identity identity{};
    return slots[slot_index].exists && identity_of(read_from, identity) && identity == slots[slot_index].identity;
}

bool named_as_host_file(std::size_t slot_index)
{
    return slots[slot_index].host_named;
}

bool target_exists(std::size_t slot_index)
{
    return slots[slot_index].exists;
}

std::uintmax_t target_size(std::size_t slot_index)
{
    return slots[slot_index].size;
}

int read_start(std::size_t slot_index, std::span<unsigned char> into, std::size_t& got)
{
    got = 0;
    const Handle file(CreateFileW(slots[slot_index].target.data(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
    if (!file.valid()) {
        return error_number(GetLastError());
    }
    DWORD read = 0;
    if (ReadFile(file.get(), into.data(), static_cast<DWORD>(into.size()), &read, nullptr) == 0) {
        return error_number(GetLastError());
    }
    got = read;
    return 0;
}

std::FILE* open_to_read(std::size_t slot_index)
{
    return _wfopen(slots[slot_index].target.data(), L"rb");
}

bool same_target(std::size_t a, std::size_t b)
{
    const Slot& one = slots[a];
    const Slot& other = slots[b];
    if (one.exists || other.exists) {
        return one.exists && other.exists && one.identity == other.identity;
    }
    Identity first{};
    Identity second{};
    // Names are the same whatever the case of their letters.
    return folder_of(one.target, first) && folder_of(other.target, second) && first == second &&
           CompareStringOrdinal(one.target.data() + name_start(one.target.data()), -1,
                                other.target.data() + name_start(other.target.data()), -1, TRUE) == CSTR_EQUAL;
}

// A device (NUL, a printer port) has no folder entry to replace: its bytes go to it directly.
Status write_in_place(std::size_t slot_index, std::span<const unsigned char> bytes)
{
    const HANDLE file = CreateFileW(slots[slot_index].target.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return system_failure(Outcome::open_failed);
    }
    Status status = write_all(file, bytes);
    if (CloseHandle(file) == 0 && status.outcome == Outcome::written) {
        status = system_failure(Outcome::write_failed);
    }
    return status;
}

// Only a new file is ever created, never one (or a link) that is there already.
Status create_temporary(std::size_t slot_index)
{
    Slot& slot = slots[slot_index];
    const std::size_t start = name_start(slot.target.data());
    std::size_t random_at = 0;
    if (!append(slot.temporary, random_at, slot.target.data(), start) ||
        !name_temporary(slot.target.data() + start, name_limit, slot.temporary, start, random_at)) {
        return failed(Outcome::open_failed, ENAMETOOLONG);
    }
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.QuadPart) ^ static_cast<std::uint64_t>(GetCurrentProcessId())
                                                                        << 32U;
    for (unsigned tries = 0; tries < name_tries; ++tries) {
        next_random_part(seed, slot.temporary, random_at);
        slot.file =
            CreateFileW(slot.temporary.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (slot.file != INVALID_HANDLE_VALUE) {
            slot.temporary_made = true;
            return {};
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return system_failure(Outcome::open_failed);
        }
    }
    return failed(Outcome::open_failed, EEXIST);
}

Status write_temporary(std::size_t slot_index, std::span<const unsigned char> bytes)
{
    Slot& slot = slots[slot_index];
    Status status = write_all(slot.file, bytes);
    // On the device before the move, so that the name never leads to a file whose
    // bytes are not there yet.
    if (status.outcome == Outcome::written && FlushFileBuffers(slot.file) == 0) {
        status = system_failure(Outcome::write_failed);
    }
    if (CloseHandle(slot.file) == 0 && status.outcome == Outcome::written) {
        status = system_failure(Outcome::write_failed);
    }
    slot.file = INVALID_HANDLE_VALUE;
    return status;
}

void remove_temporary(std::size_t slot_index)
{
    Slot& slot = slots[slot_index];
    if (slot.file != INVALID_HANDLE_VALUE) {
        CloseHandle(slot.file);
        slot.file = INVALID_HANDLE_VALUE;
    }
    if (slot.temporary_made) {
        DeleteFileW(slot.temporary.data());
        slot.temporary_made = false;
    }
}

namespace {

// Whether the target's path still leads to the very file find_target found there.
bool still_the_target(const Slot& slot)
{
    const Handle now(open_to_look(slot.target.data()));
    Identity identity{};
    return now.valid() && identity_of(now.get(), identity) && identity == slot.identity;
}

}  // namespace

// Windows refuses to replace a file while any program has it open, even for a
// moment: an indexer, a virus scanner, another run learning what its destination is.
// Such a refusal is tried again for about a second; a file that stays refused (one
// held open) gives the open failure.  The move is written through to the device.
// `exactly`, only the file found is replaced, and where none was, the move makes a
// new one or fails: a name that leads elsewhere by now is left as it is.
Status replace(std::size_t slot_index, bool exactly)
{
    Slot& slot = slots[slot_index];
    if (exactly && slot.exists && !still_the_target(slot)) {
        return failed(Outcome::open_failed, name_changed);
    }
    const DWORD how = MOVEFILE_WRITE_THROUGH | (slot.exists || !exactly ? MOVEFILE_REPLACE_EXISTING : 0U);
    constexpr int tries = 40;
    for (int i = 0;; ++i) {
        if (MoveFileExW(slot.temporary.data(), slot.target.data(), how) != 0) {
            slot.temporary_made = false;
            return {};
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            return failed(Outcome::open_failed, name_changed);
        }
        if (i + 1 == tries || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return failed(Outcome::open_failed, error_number(error));
        }
        Sleep(25);
    }
}

namespace {

// A folder's lock, known by the folder's identity, so that the same folder under two
// spellings is locked once.  Readers and writers alike hold it alone: a mutex has no
// shared form, and a reader holds it for a moment only.
struct Lock {
    Identity folder;
    HANDLE mutex;
    const Identity& key() const { return folder; }
};

FolderLocks<Lock, max_files> locks;

// The named mutex of a folder, taken within `milliseconds`; a run that ended while
// it held it gives it up (WAIT_ABANDONED), as a killed run's flock goes with it.
int take_lock(Lock& lock, DWORD milliseconds)
{
    std::array<wchar_t, 96> name{};
    std::swprintf(name.data(), name.size(), L"Local\\startup-graphics-outputs-%08lX-%08lX%08lX",
                  static_cast<unsigned long>(lock.folder.volume), static_cast<unsigned long>(lock.folder.index_high),
                  static_cast<unsigned long>(lock.folder.index_low));
    lock.mutex = CreateMutexW(nullptr, FALSE, name.data());
    if (lock.mutex == nullptr) {
        return error_number(GetLastError());
    }
    const DWORD waited = WaitForSingleObject(lock.mutex, milliseconds);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(lock.mutex);
        lock.mutex = nullptr;
        return waited == WAIT_TIMEOUT ? EAGAIN : EIO;
    }
    return 0;
}

}  // namespace

int lock_folders(std::span<const std::size_t> locked_slots, bool, unsigned milliseconds)
{
    locks = {};
    for (const std::size_t i : locked_slots) {
        Lock lock{};
        if (!folder_of(slots[i].target, lock.folder)) {
            return EACCES;
        }
        locks.add(lock);  // a folder held already has nothing open to close
    }
    const ULONGLONG start = GetTickCount64();
    for (Lock& lock : locks.held()) {
        const ULONGLONG waited = GetTickCount64() - start;
        const int error = take_lock(lock, waited >= milliseconds ? 0 : static_cast<DWORD>(milliseconds - waited));
        if (error != 0) {
            unlock_folders();
            return error;
        }
    }
    return 0;
}

void unlock_folders()
{
    for (const Lock& lock : locks.held()) {
        if (lock.mutex != nullptr) {
            ReleaseMutex(lock.mutex);
            CloseHandle(lock.mutex);
        }
    }
    locks = {};
}

void release(std::size_t)
{
    // Nothing stays open between the steps: each names its file by its whole path.
}

}  // namespace output::native
