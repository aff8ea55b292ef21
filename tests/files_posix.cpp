// Files the tests need from POSIX: an input file held in memory (fmemopen), and
// a device that takes no write, as a full disk.
#include <stdexcept>

#include "support.hpp"

namespace test {

const char* const full_disk_device = "/dev/full";

MemoryFile::MemoryFile(Bytes bytes) : bytes_(std::move(bytes))
{
    bytes_.reserve(1);  // fmemopen wants a buffer, even for an empty file
    file_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
    if (file_ == nullptr) {
        throw std::runtime_error("fmemopen failed");
    }
}

MemoryFile::~MemoryFile()
{
    std::fclose(file_);
}

}  // namespace test
