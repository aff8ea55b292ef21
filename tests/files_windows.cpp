// Files the tests need from Windows.  It has no fmemopen: an input file "in memory"
// is a temporary file holding the bytes, read from its start and deleted when it is
// closed.  Nor has it a device that is always full, permission bits, a umask, or a
// small file system the tests could mount; and symbolic links take a privilege.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <stdexcept>

#include "tests/support.hpp"

namespace test {

const char* const full_disk_device = nullptr;
const bool has_symlinks = false;
const bool has_permission_bits = false;
const bool paths_can_pass_the_limit = false;
const bool lists_long_paths = false;

MemoryFile::MemoryFile(Bytes bytes) : bytes_(std::move(bytes))
{
    static unsigned made = 0;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("converter-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++) + ".bin");
    // "T": kept in memory while the cache allows, "D": deleted on close.
    file_ = _wfopen(path.c_str(), L"w+bTD");
    if (file_ == nullptr) {
        throw std::runtime_error("cannot make the temporary input file");
    }
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size() || std::fseek(file_, 0, SEEK_SET) != 0) {
        std::fclose(file_);
        throw std::runtime_error("cannot write the temporary input file");
    }
}

MemoryFile::~MemoryFile()
{
    std::fclose(file_);
}

PipeFile::PipeFile(const Bytes& bytes)
{
    int ends[2];
    if (bytes.size() > 65536 || _pipe(ends, 65536, _O_BINARY) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const bool whole =
        _write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
    _close(ends[1]);
    file_ = whole ? _fdopen(ends[0], "rb") : nullptr;
    if (file_ == nullptr) {
        _close(ends[0]);
        throw std::runtime_error("cannot fill a pipe");
    }
}

PipeFile::~PipeFile()
{
    std::fclose(file_);
}

SmallDisk::SmallDisk(std::filesystem::path at)
    : path_(std::move(at)), why_not_("Windows has no small file system the tests could mount")
{
}

SmallDisk::~SmallDisk() = default;

void SmallDisk::fill() const
{
    throw std::logic_error("nothing mounted to fill");
}

Umask::Umask(unsigned mask) : old_(mask) {}

Umask::~Umask() = default;

}  // namespace test
