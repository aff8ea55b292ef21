// Files the tests need from POSIX: an input file held in memory (fmemopen), a
// device that takes no write, as a full disk, links, permission bits, and a small
// file system of its own (a tmpfs) to fill.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tests/support.hpp"

namespace test {

const char* const full_disk_device = "/dev/full";
const bool has_symlinks = true;
const bool has_permission_bits = true;
const bool paths_can_pass_the_limit = true;
const bool lists_long_paths = true;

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

PipeFile::PipeFile(const Bytes& bytes)
{
    int ends[2];
    if (bytes.size() > 65536 || pipe(ends) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const bool whole = write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(ends[1]);
    file_ = whole ? fdopen(ends[0], "rb") : nullptr;
    if (file_ == nullptr) {
        close(ends[0]);
        throw std::runtime_error("cannot fill a pipe");
    }
}

PipeFile::~PipeFile()
{
    std::fclose(file_);
}

SmallDisk::SmallDisk(std::filesystem::path at) : path_(std::move(at))
{
    std::filesystem::create_directory(path_);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
    if (!mounted_) {
        why_not_ = std::strerror(errno);
    }
}

SmallDisk::~SmallDisk()
{
    if (mounted_) {
        umount2(path_.c_str(), MNT_DETACH);
    }
}

void SmallDisk::fill() const
{
    std::FILE* f = std::fopen((path_ / "filler").c_str(), "wb");
    if (f == nullptr) {
        throw std::runtime_error("cannot fill " + path_.string());
    }
    const Bytes block(4096, 0xEE);
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
}

Umask::Umask(unsigned mask) : old_(umask(static_cast<mode_t>(mask))) {}

Umask::~Umask()
{
    umask(static_cast<mode_t>(old_));
}

}  // namespace test
