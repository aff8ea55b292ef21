#include "files/output.hpp"

#include <array>
#include <cassert>
#include <cerrno>

#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/output_platform.hpp"

namespace output {

namespace {

using native::Outcome;
using native::Status;

// The temporary file of a slot found as a file: written whole, or removed.
Status stage(std::size_t slot, std::span<const unsigned char> bytes)
{
    Status status = native::create_temporary(slot);
    if (status.outcome != Outcome::written) {
        return status;
    }
    status = native::write_temporary(slot, bytes);
    if (status.outcome != Outcome::written) {
        native::remove_temporary(slot);
    }
    return status;
}

}  // namespace

void prepare()
{
    native::prepare();
}

bool write_files(std::span<const File> files, std::span<int> errors)
{
    assert(files.size() <= max_files);
    assert(errors.empty() || errors.size() == files.size());
    std::array<Status, max_files> statuses{};
    std::array<native::Kind, max_files> kinds{};
    for (std::size_t i = 0; i < files.size(); ++i) {
        statuses[i] = native::find_target(i, files[i].name, kinds[i]);
    }

    // Two destinations that lead to one file: whichever were put in place last would
    // take the other's place, so neither is.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (statuses[i].outcome == Outcome::written && statuses[j].outcome == Outcome::written &&
                kinds[i] == native::Kind::file && kinds[j] == native::Kind::file && native::same_target(i, j)) {
                statuses[i] = statuses[j] = native::failed(Outcome::open_failed, details::outputs_one_file);
            }
        }
    }

    std::array<std::size_t, max_files> waiting{};
    std::size_t waiting_count = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (statuses[i].outcome != Outcome::written) {
            continue;
        }
        if (kinds[i] == native::Kind::in_place) {
            statuses[i] = native::write_in_place(i, files[i].bytes);
            continue;
        }
        statuses[i] = stage(i, files[i].bytes);
        if (statuses[i].outcome == Outcome::written) {
            waiting[waiting_count++] = i;
        }
    }

    // A pair is never put in place without its lock: without it, neither file is.
    const std::span<const std::size_t> to_place(waiting.data(), waiting_count);
    const bool locking = files.size() > 1 && !to_place.empty();
    const int lock_error = locking ? native::lock_folders(to_place, false, lock_wait_milliseconds) : 0;
    for (const std::size_t i : to_place) {
        if (lock_error == 0) {
            statuses[i] = native::replace(i);
        } else {
            statuses[i] = native::failed(Outcome::open_failed, lock_error);
        }
        if (statuses[i].outcome != Outcome::written) {
            native::remove_temporary(i);
        }
    }
    if (locking && lock_error == 0) {
        native::unlock_folders();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        native::release(i);
    }

    // Reported once every file has its final outcome: a file written whole can still
    // fail to take its destination's place.
    bool all_written = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!errors.empty()) {
            errors[i] = statuses[i].error;
        }
        switch (statuses[i].outcome) {
        case Outcome::written: break;
        case Outcome::open_failed:
            console::print_message(files[i].open_failed);
            details::output_failed(files[i].name, false, statuses[i].error, lock_wait_milliseconds);
            all_written = false;
            break;
        case Outcome::write_failed:
            console::print_message(files[i].write_failed);
            details::output_failed(files[i].name, true, statuses[i].error, lock_wait_milliseconds);
            all_written = false;
            break;
        }
    }
    return all_written;
}

Found look_at(const char* name, std::span<unsigned char> first)
{
    native::Kind kind = native::Kind::file;
    Found found;
    found.writable = native::find_target(0, name, kind).outcome == Outcome::written;
    found.host_file_name = native::named_as_host_file(0);
    found.in_place = kind == native::Kind::in_place;
    if (found.writable && !found.in_place && native::target_exists(0)) {
        found.exists = true;
        found.size = native::target_size(0);
        found.read_error = found.size == 0 ? 0 : native::read_start(0, first, found.got);
    }
    native::release(0);
    return found;
}

std::FILE* open_by_walk(const char* name)
{
    native::Kind kind{};
    const Status status = native::find_target(0, name, kind, native::Purpose::read);
    std::FILE* file = status.outcome == Outcome::written ? native::open_to_read(0) : nullptr;
    const int error = status.outcome == Outcome::written ? errno : status.error;
    native::release(0);
    errno = error;
    return file;
}

bool lock_for_reading(std::span<const char* const> names)
{
    assert(names.size() <= max_files);
    std::array<std::size_t, max_files> found{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        native::Kind kind{};
        // A file that cannot be found is not read either, and its reading says so.
        if (native::find_target(i, names[i], kind, native::Purpose::read).outcome == Outcome::written) {
            found[count++] = i;
        }
    }
    const bool locked = count == 0 || native::lock_folders({found.data(), count}, true, lock_wait_milliseconds) == 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        native::release(i);
    }
    return locked;
}

void unlock_after_reading()
{
    native::unlock_folders();
}

}  // namespace output
