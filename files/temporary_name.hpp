// Paths and the name of a new output while it is written, for the platform files
// that write outputs (output_posix.cpp with char, output_windows.cpp with wchar_t):
// ".NAME.XXXXXX" in the folder of the file it replaces, the six X's letters or
// digits chosen at random until the name is one no file has yet, NAME cut at its
// end where the whole name would be longer than the folder takes.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

namespace output::native {

// A path with its terminating zero.  Whatever does not fit is refused, never cut.
template <typename Char, std::size_t N>
using PathOf = std::array<Char, N>;

// Names tried before the folder counts as one where no file can be created.
inline constexpr unsigned name_tries = 100;

// Puts `length` units of `text` at `at` in `path`, then a zero, and moves `at` past
// them; false, with `path` as it was, when they do not fit.
template <typename Char, std::size_t N>
bool append(PathOf<Char, N>& path, std::size_t& at, const Char* text, std::size_t length)
{
    assert(at < N);
    if (length >= N - at) {
        return false;
    }
    std::char_traits<Char>::copy(path.data() + at, text, length);
    at += length;
    path[at] = Char{};
    return true;
}

namespace temporary_name {

inline constexpr std::size_t random_length = 6;
inline constexpr char random_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace temporary_name

// ".NAME.XXXXXX" for the file `name`, from `at` on in `temporary` (after its
// folder, where the platform names files by whole paths), NAME shortened where the
// whole would pass `name_limit`, the folder's limit on a name's length; the random
// part starts at `random_at`.  False for an empty name or one that does not fit.
template <typename Char, std::size_t N>
bool name_temporary(const Char* name, std::size_t name_limit, PathOf<Char, N>& temporary, std::size_t at,
                    std::size_t& random_at)
{
    using temporary_name::random_length;
    constexpr std::size_t added = random_length + 2;
    std::size_t length = std::char_traits<Char>::length(name);
    if (length == 0 || name_limit <= added) {
        return false;
    }
    if (length > name_limit - added) {
        length = name_limit - added;
        // Never half of a UTF-16 pair.
        if (sizeof(Char) == 2 && static_cast<unsigned>(name[length - 1]) >= 0xD800U &&
            static_cast<unsigned>(name[length - 1]) < 0xDC00U) {
            --length;
        }
    }
    const Char dot = '.';
    std::array<Char, random_length> room{};
    room.fill('X');
    if (!append(temporary, at, &dot, 1) || !append(temporary, at, name, length) || !append(temporary, at, &dot, 1) ||
        !append(temporary, at, room.data(), random_length)) {
        return false;
    }
    random_at = at - random_length;
    return true;
}

// The next random part of a temporary name, from `seed`, which moves on.
template <typename Char, std::size_t N>
void next_random_part(std::uint64_t& seed, PathOf<Char, N>& temporary, std::size_t random_at)
{
    using temporary_name::random_letters;
    constexpr std::size_t letters = sizeof random_letters - 1;
    seed = seed * 6364136223846793005U + 1442695040888963407U;
    std::uint64_t digits = seed >> 16U;
    for (std::size_t i = 0; i < temporary_name::random_length; ++i) {
        temporary[random_at + i] = static_cast<Char>(random_letters[digits % letters]);
        digits /= letters;
    }
}

}  // namespace output::native
