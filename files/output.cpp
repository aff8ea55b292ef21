#include "files/output.hpp"

#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/output_platform.hpp"

namespace output {

namespace {

using native::Outcome;
using native::Status;

// The walks kept for the run's destinations, one per output slot, each with the name
// it was made for (null: the slot is free).
struct Walk {
    const char* name = nullptr;
    Status status{};
    native::Kind kind = native::Kind::file;
    bool judged = false;  // by look_at: only what was found there is replaced
};
std::array<Walk, max_files> walks;

static_assert(native::name_changed == details::destination_changed);

// The slots after the outputs', for the files a run reads.
constexpr std::size_t reading_slot = max_files;

// The slot whose walk was made for `name`, passing over the slots in `taken` (each
// file of one write has its own); else a free slot, walked to `name` now.
std::size_t walk_to(const char* name, unsigned taken = 0)
{
    for (std::size_t i = 0; i < walks.size(); ++i) {
        if (walks[i].name != nullptr && (taken >> i & 1U) == 0 && std::strcmp(walks[i].name, name) == 0) {
            return i;
        }
    }
    std::size_t free = 0;
    while (free + 1 < walks.size() && walks[free].name != nullptr) {
        ++free;
    }
    assert(walks[free].name == nullptr);  // a run has at most max_files destinations
    walks[free].name = name;
    walks[free].status = native::find_target(free, name, walks[free].kind);
    return free;
}

// The temporary file of a slot found as a file: written whole, or removed.
Status stage(std::size_t slot, std::span<const unsigned char> bytes)
{
    Status status = native::create_temporary(slot);
    if (status.outcome != Outcome::written) {
        return status;
    }
    status = native::write_temporary(slot, bytes);
    if (status.outcome != Outcome::written) {
        // `status` still holds the write's failure, so the removal cannot hide the reason that
        // gets reported.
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
    std::array<std::size_t, max_files> slot_of{};
    std::array<Status, max_files> statuses{};
    unsigned taken = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        slot_of[i] = walk_to(files[i].name, taken);
        taken |= 1U << slot_of[i];
        statuses[i] = walks[slot_of[i]].status;
    }
    const auto kind = [&](std::size_t i) { return walks[slot_of[i]].kind; };

    // Two destinations that lead to one file: whichever were put in place last would
    // take the other's place, so neither is.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (statuses[i].outcome == Outcome::written && statuses[j].outcome == Outcome::written &&
                kind(i) == native::Kind::file && kind(j) == native::Kind::file &&
                native::same_target(slot_of[i], slot_of[j])) {
                statuses[i] = statuses[j] = native::failed(Outcome::open_failed, details::outputs_one_file);
            }
        }
    }

    std::array<std::size_t, max_files> waiting{};        // the files staged
    std::array<std::size_t, max_files> waiting_slots{};  // and their slots, to lock

    std::size_t waiting_count = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (statuses[i].outcome != Outcome::written) {
            continue;
        }
        if (kind(i) == native::Kind::in_place) {
            statuses[i] = native::write_in_place(slot_of[i], files[i].bytes);
            continue;
        }
        statuses[i] = stage(slot_of[i], files[i].bytes);
        if (statuses[i].outcome == Outcome::written) {
            waiting_slots[waiting_count] = slot_of[i];
            waiting[waiting_count++] = i;
        }
    }

    // A pair is never put in place without its lock: without it, neither file is.
    const std::span<const std::size_t> to_place(waiting_slots.data(), waiting_count);
    const bool locking = files.size() > 1 && !to_place.empty();
    const int lock_error = locking ? native::lock_folders(to_place, false, lock_wait_milliseconds) : 0;
    for (std::size_t k = 0; k < waiting_count; ++k) {
        const std::size_t i = waiting[k];
        if (lock_error == 0) {
            statuses[i] = native::replace(slot_of[i], walks[slot_of[i]].judged);
        } else {
            statuses[i] = native::failed(Outcome::open_failed, lock_error);
        }
        if (statuses[i].outcome != Outcome::written) {
            native::remove_temporary(slot_of[i]);
        }
    }
    if (locking && lock_error == 0) {
        native::unlock_folders();
    }
    forget_destinations();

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
    const std::size_t slot = walk_to(name);
    walks[slot].judged = true;
    Found found;
    found.writable = walks[slot].status.outcome == Outcome::written;
    found.host_file_name = native::named_as_host_file(slot);
    found.in_place = walks[slot].kind == native::Kind::in_place;
    if (found.writable && !found.in_place && native::target_exists(slot)) {
        found.exists = true;
        found.size = native::target_size(slot);
        found.read_error = found.size == 0 ? 0 : native::read_start(slot, first, found.got);
    }
    return found;
}

bool leads_to(const char* name, std::FILE* input)
{
    return native::target_is(walk_to(name), input);
}

void forget_destinations()
{
    // In slot order, as release asks.
    for (std::size_t i = 0; i < walks.size(); ++i) {
        if (walks[i].name != nullptr) {
            native::release(i);
            walks[i] = {};
        }
    }
}

std::FILE* open_by_walk(const char* name)
{
    native::Kind kind{};
    const Status status = native::find_target(reading_slot, name, kind, native::Purpose::read);
    std::FILE* file = status.outcome == Outcome::written ? native::open_to_read(reading_slot) : nullptr;
    const int error = status.outcome == Outcome::written ? errno : status.error;
    native::release(reading_slot);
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
        if (native::find_target(reading_slot + i, names[i], kind, native::Purpose::read).outcome == Outcome::written) {
            found[count++] = reading_slot + i;
        }
    }
    const bool locked = count == 0 || native::lock_folders({found.data(), count}, true, lock_wait_milliseconds) == 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        native::release(reading_slot + i);
    }
    return locked;
}

void unlock_after_reading()
{
    native::unlock_folders();
}

}  // namespace output
