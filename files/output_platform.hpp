// What output.cpp asks of the platform: the primitives an output is written with,
// one implementation per platform (output_posix.cpp, output_windows.cpp).  The order
// of the work, the locking and the cleaning up are output.cpp's alone.
//
// Each output of a run has a slot (below max_files) that keeps its target, its
// folder and its temporary file from one primitive to the next, from the walk that
// finds it to the writing; the files a run reads have slots of their own after those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "files/output.hpp"

namespace output::native {

inline constexpr std::size_t slot_count = 2 * max_files;

enum class Outcome {
    written,       // whole, and (after replace) in place
    open_failed,   // the destination cannot be created or replaced
    write_failed,  // not every byte could be written
};

// An outcome with the system's reason for a failure: an errno value (on Windows the
// system's error code mapped to the nearest one), 0 when written.
struct Status {
    Outcome outcome = Outcome::written;
    int error = 0;
};

// Not an errno value: the reason replace gives when the target's name led elsewhere
// (the same as details::destination_changed, which tells it).
inline constexpr int name_changed = -2;

inline Status failed(Outcome outcome, int error)
{
    return {outcome, error};
}

// What a destination leads to, once its links are followed.
enum class Kind {
    file,      // a regular file, or none yet: a temporary file takes its place
    in_place,  // a device, a FIFO or one of the process's open descriptors: written as it is
};

// Called first in every main: a write past the file-size limit or into a pipe with
// no reader fails as a write, and a run ended by a signal leaves no temporary file.
void prepare();

// Why a destination is looked for: to be replaced or written, or (a host file a
// reverse program reads) to be read.
enum class Purpose { write, read };

// Finds the final target of the destination `name` for `slot`, one part of the path
// at a time, following links as the system would; a link, a FIFO or a device planted
// by another user in a sticky folder (owned by neither the user nor the folder's
// owner) is refused as an open failure, and so is another user's FIFO anywhere, on
// which a run would wait.  For `write`, also an open failure where it cannot be
// written: a directory, a read-only file, another user's file in a sticky folder, a
// folder on the way missing.  The slot then holds what was found, so that what is
// written or read is what was checked.
Status find_target(std::size_t slot, const char* name, Kind& kind, Purpose purpose = Purpose::write);

// Whether the destination's name, or the name of a link on the way to its target,
// is the name of a host file (files/host_files.hpp), after find_target.
bool named_as_host_file(std::size_t slot);

// Whether the target find_target found is the very file the stream `input` has open.
bool target_is(std::size_t slot, std::FILE* input);

// What find_target found at the end of the walk: whether anything is there, and
// the length of a regular file.
bool target_exists(std::size_t slot);
std::uintmax_t target_size(std::size_t slot);

// Reads the first bytes of the regular file find_target found, without waiting for
// anything; `got` bytes were read.  0, or the reason (an errno value) none could be.
int read_start(std::size_t slot, std::span<unsigned char> into, std::size_t& got);

// Opens the file find_target found (for `read`) to read it in binary: null, with the
// reason in errno, when it cannot be.  A FIFO of the user's own waits for its writer.
std::FILE* open_to_read(std::size_t slot);

// Whether the targets of two slots are one file: the same file, or the same name to
// be created in the same folder.
bool same_target(std::size_t a, std::size_t b);

// Writes the bytes to a target of kind in_place.
Status write_in_place(std::size_t slot, std::span<const unsigned char> bytes);

// Creates a new temporary file beside the target, with the target's permissions.
Status create_temporary(std::size_t slot);

// Writes the bytes into the temporary file, flushes them to the device and closes it.
Status write_temporary(std::size_t slot, std::span<const unsigned char> bytes);

// Removes the temporary file (one that is open is closed first).
void remove_temporary(std::size_t slot);

// Puts the temporary file in the target's place in one step, while the target's name
// leads where find_target found, never following what is there by then.  `exactly`
// (a destination a program's rule judged): only to the very file found, or to
// nothing where nothing was.  Otherwise (the host files a converter writes, which
// runs at once in one folder replace in turn): to a regular file or nothing, so that
// no link, FIFO, device or folder put there meanwhile is touched.  A name that leads
// elsewhere is an open failure with name_changed for its reason.
Status replace(std::size_t slot, bool exactly);

// Locks the folders of the targets of `slots`, each once, in one order for every run;
// `shared` for a run that reads them.  Waits at most `milliseconds`; 0 when held,
// else the reason none is held.
int lock_folders(std::span<const std::size_t> slots, bool shared, unsigned milliseconds);
void unlock_folders();

// Gives up what the slot holds (its folder), once its file is done.  Slots are released
// in order; the last one whose file took its place in a folder flushes that folder.
void release(std::size_t slot);

}  // namespace output::native
