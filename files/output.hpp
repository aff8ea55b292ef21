// Writing the output files, each whole or not at all, with the program's own message
// for each way one fails.
//
// A file the user already has is never cut: the new bytes go to a temporary file
// beside the destination (".NAME.XXXXXX"), and only when every byte is written and
// the file closed does it take the destination's place, in one rename.  So at every
// moment the destination holds the whole old file or the whole new one; a run that is
// killed may leave its temporary file behind, nothing worse.
//
//   destination                    what is written
//   not there                      a new file, permissions 0666 less the umask
//   a regular file                 a new file in its place, with its permission bits
//   a link                         followed to its final target, which is replaced (the link stays)
//   a directory                    nothing: the open-failure message
//   a device or a FIFO             the bytes, in place (a disk-full device still fails the write)
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "cli/messages.hpp"

namespace output {

// Makes a write beyond the process's file-size limit fail as a short write, as on a
// full disk, instead of ending the program without a word.  Every main calls it first,
// because standard output can be a file under the same limit.
void fail_writes_past_size_limit();

// One output of a run: where it goes, its bytes, and the program's texts for it.
struct File {
    const char* name;  // as the user or the program gives it
    std::span<const unsigned char> bytes;
    const text::Message& open_failed;   // the destination cannot be created or replaced
    const text::Message& write_failed;  // its bytes cannot all be written
};

// The most files one run writes: bmp2icn's pair.
inline constexpr std::size_t max_files = 2;

// Writes every file to its temporary file first, then puts those written whole in
// place together, holding a lock on their folder, so that two runs at once in one
// folder never leave a mixed set.  A file that fails does not stop the others.
// Prints each failed file's message, in the order of `files`; true when every file
// was written.
bool write_files(std::span<const File> files);

inline bool write_file(const File& file)
{
    return write_files({&file, 1});
}

}  // namespace output
