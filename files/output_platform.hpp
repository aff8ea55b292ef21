// What output.cpp asks of the platform: writing a file where it waits to be put in
// place, then putting it there.  One implementation per platform (output_posix.cpp);
// output.cpp keeps the order of the work and the messages.
#pragma once

#include <cstddef>
#include <span>

namespace output::native {

enum class Outcome {
    written,       // whole, and (after commit) in place
    open_failed,   // the destination cannot be created or replaced
    write_failed,  // not every byte could be written
};

// Writes `bytes` for the destination `name` and keeps what commit needs in slot `slot`
// (below max_files).  A regular file is written to a new temporary file beside the
// destination's final target; a device or FIFO is written in place.  After a failure
// nothing of this file is left behind.
Outcome stage(std::size_t slot, const char* name, std::span<const unsigned char> bytes);

// Puts the file of each slot i whose outcomes[i] is `written` in place, all of them
// while holding the lock on each folder they go into.  A file that cannot take its
// destination's place gets `open_failed`, and its temporary file is removed.
void commit(std::span<Outcome> outcomes);

// Why the file of slot `slot` failed, once stage or commit gave it a failure: an
// errno value (on Windows the system's error as the errno value of the same meaning).
int error(std::size_t slot);

}  // namespace output::native
