// Writing the output files, each whole or not at all, with the program's own message
// for each way one fails.
//
// A file the user already has is never cut: the new bytes go to a temporary file
// beside the destination (".NAME.XXXXXX", NAME shortened where the folder's name
// limit asks), flushed to the device, and only when every byte is written and the
// file closed does it take the destination's place, in one rename; the folder is
// flushed after it.  So at every moment the destination holds the whole old file or
// the whole new one, on a card pulled out after the run too.  A run ended by
// SIGINT, SIGTERM or SIGHUP removes its temporary files and puts nothing more in place.
//
//   destination                    what is written
//   not there                      a new file, permissions 0666 less the umask
//   a regular file                 a new file in its place, with its permission bits;
//                                  one the user may not write (read-only): nothing
//   a link                         followed to its final target, which is replaced (the link stays);
//                                  in a sticky world-writable folder only a link of the user's
//                                  own or of the folder's owner, and only a file of theirs is replaced
//   a directory                    nothing: the open-failure message
//   a device or a FIFO             the bytes, in place (a disk-full device still fails the write)
//   an open descriptor of the run  the bytes, to it as it was opened (/dev/stdout, /dev/fd/N)
//   (/proc/self/fd/N too)
//
// What is written is what the walk to the destination found (look_at): should its
// name lead elsewhere by the time the new file takes its place (a link or a file put
// there, another file swapped in), nothing is written and the open failure says so.
// Two outputs leading to one file are neither written.  The files of a pair are put
// in place under the lock of their folder, taken within 10 seconds or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "cli/messages.hpp"

namespace output {

// Makes a write beyond the process's file-size limit, or into a pipe whose reader
// has gone, fail as a short write, as on a full disk, instead of ending the program
// without a word; and has a run ended by a signal remove its temporary files first.
// Every main calls it first, because standard output can be such a file or pipe.
void prepare();

// One output of a run: where it goes, its bytes, and the program's texts for it.
struct File {
    const char* name;  // as the user or the program gives it
    std::span<const unsigned char> bytes;
    const text::Message& open_failed;   // the destination cannot be created or replaced
    const text::Message& write_failed;  // its bytes cannot all be written
};

// The most files one run writes: bmp2icn's pair.
inline constexpr std::size_t max_files = 2;

// How long a run waits for the lock of a pair's folder before it gives up.
inline constexpr unsigned lock_wait_milliseconds = 10000;

// Writes every file to its temporary file first (to what look_at found, for a file
// it was asked about), then puts those written whole in
// place together; more than one file only while holding the lock of their folders,
// so that two runs at once in one folder never leave a mixed set.  A file that fails
// does not stop the others.  Prints each failed file's message, in the order of
// `files`; true when every file was written.  `errors`, when given (as long as
// `files`), gets each file's system reason: an errno value, 0 for a file written.
bool write_files(std::span<const File> files, std::span<int> errors = {});

inline bool write_file(const File& file, std::span<int> errors = {})
{
    return write_files({&file, 1}, errors);
}

// What the walk that writes a destination finds at its end, for a program's own rule
// of what it may write over (destination.hpp).  Links are followed as the writing
// follows them; nothing is opened that could make the run wait.
struct Found {
    bool writable = false;        // false: the writing fails, and says why; no rule concerns it
    bool host_file_name = false;  // the name, or a link's on the way, is a host file's
    bool in_place = false;        // a device, a FIFO or one of the run's descriptors (/dev/stdout)
    bool exists = false;          // a regular file is there
    std::uintmax_t size = 0;      // its length
    int read_error = 0;           // 0, or why its first bytes could not be read (an errno value)
    std::size_t got = 0;          // how many of its first bytes were read
};

// A destination is walked to once a run, and what the walk found is kept for the
// writing: what look_at and leads_to judge is what write_files then writes (a file
// found there, or a new file where nothing was).  Should the name lead elsewhere by
// the time the file is put in place (a link or a file put there, another file
// swapped in), it is neither followed nor replaced: the file's open failure.  Each
// name is kept as the pointer given, until write_files or forget_destinations.
Found look_at(const char* name, std::span<unsigned char> first);

// Whether the destination `name`, as its walk finds it, is the very file `input` has
// open, whatever the spelling of either: writing it would destroy what is being read.
// A destination that does not exist is not an input.
bool leads_to(const char* name, std::FILE* input);

// Lets go of the walks kept for destinations that are not written after all.
void forget_destinations();

// Opens the file `name` for reading in binary as the destinations are found: one part
// at a time, by the rule for what strangers plant in shared folders, and never a
// stranger's FIFO.  Null when it does not open, with the reason in errno.
std::FILE* open_by_walk(const char* name);

// Takes the shared lock of the folders the files `names` lead to, the lock a pair's
// writer takes, so that they are read as one pair; the same wait.  False when it
// cannot be taken.  Held until unlock_after_reading.
bool lock_for_reading(std::span<const char* const> names);
void unlock_after_reading();

}  // namespace output
