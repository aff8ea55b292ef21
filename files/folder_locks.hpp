// The folders whose locks a run holds while it puts its outputs in place, for the
// platform files that write outputs (output_posix.cpp, output_windows.cpp).  Each
// folder is held once, however many outputs go into it and however its path is
// spelled, and the folders are kept in the order of their identities, so that two
// runs locking the same two folders take them in the same order and neither waits
// for the other for ever.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <span>

namespace output::native {

// `Lock` is a platform's lock of one folder: `key()` gives the folder's identity,
// the same for every path that leads to it, and comparable with == and <.
template <typename Lock, std::size_t capacity>
class FolderLocks {
public:
    // Adds the lock of a folder not held yet, in its place in the order; false when
    // its folder is held already, and what was opened for `lock` is the caller's to close.
    bool add(const Lock& lock)
    {
        for (std::size_t i = 0; i < count_; ++i) {
            if (locks_[i].key() == lock.key()) {
                return false;
            }
        }
        assert(count_ < capacity);  // one folder at most for each output
        std::size_t at = count_++;
        for (; at > 0 && lock.key() < locks_[at - 1].key(); --at) {
            locks_[at] = locks_[at - 1];
        }
        locks_[at] = lock;
        return true;
    }

    // Every folder's lock, in the order they are to be taken.
    std::span<Lock> held() { return {locks_.data(), count_}; }

private:
    std::array<Lock, capacity> locks_{};
    std::size_t count_ = 0;
};

}  // namespace output::native
