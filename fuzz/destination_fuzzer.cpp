// Builds a small folder tree from the input (folders, sticky ones, files that are
// pictures or not, links, FIFOs and entries of another user where the fuzzer runs as
// root) in a folder of its own, then gives a reverse program's destination rules and
// writing a path through it, with --force or without.  Links lead only into the tree,
// so nothing outside it is ever written.  Each run must end (a FIFO waited on is a
// timeout), and leave the tree as it was, or changed only at the file the path leads
// to, which then holds the picture.  A refusal changes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "cli/diagnostics.hpp"
#include "cli/messages.hpp"
#include "files/destination.hpp"
#include "files/output.hpp"

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
fs::path root;

// What a file of the tree may hold: nothing, an earlier picture (a BMP's and a PNG's
// first bytes, each a whole header), text that starts as a BMP does, or other bytes.
const std::array<std::string, 5> contents{
    "",
    std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) + std::string(52, '\x11'),
    std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + std::string(20, '\x22'),
    "BMI: 22.1",
    "notes",
};
const std::array<const char*, 6> names{"a", "b.png", "pic.bmp", "qel_sys2.icn", "c", "new.bmp"};
const std::array<unsigned char, 64> picture{'B', 'M', 1, 2, 3};

using Tree = std::map<std::string, std::optional<std::string>>;

// Every entry below the root: a file's bytes, nothing for anything else.
Tree snapshot()
{
    Tree tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error)) {
        const fs::file_status status = fs::symlink_status(it->path());
        std::optional<std::string> bytes;
        if (fs::is_regular_file(status)) {
            bytes = std::string();
            if (std::FILE* file = std::fopen(it->path().c_str(), "rb"); file != nullptr) {
                std::array<char, 256> chunk{};
                for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) {
                    bytes->append(chunk.data(), got);
                }
                std::fclose(file);
            } else {
                bytes = "(unreadable)";
            }
        }
        tree[it->path().string()] = bytes;
        if (fs::is_symlink(status)) {
            it.disable_recursion_pending();
        }
    }
    return tree;
}

void check(bool holds)
{
    if (!holds) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static char folder[] = "/tmp/destination-fuzz-XXXXXX";
    if (std::freopen("/dev/null", "w", stdout) == nullptr || mkdtemp(folder) == nullptr) {
        return 1;
    }
    root = fs::path(folder) / "tree";
    diagnostics::start("fuzz");
    output::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool as_root = geteuid() == 0;
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directory(root);
    if (chdir(root.c_str()) != 0) {
        std::abort();
    }
    // Each three bytes: what to make, its name, and what goes with it.
    std::vector<fs::path> folders{"."};
    std::vector<fs::path> entries;
    std::size_t at = 0;
    for (; at + 3 <= size && entries.size() < 12; at += 3) {
        const fs::path in = folders[data[at + 2] % folders.size()];
        const fs::path path = in / names[data[at + 1] % names.size()];
        const unsigned with = data[at + 2] >> 4U;
        switch (data[at] % 7) {
        case 0:
            fs::create_directory(path, error);
            chmod(path.c_str(), with % 3 == 0 ? 01777 : with % 3 == 1 ? 0755 : 0700);
            folders.push_back(path);
            break;
        case 1: {
            // Only a new file: the fuzzer itself must not wait on a FIFO of the tree.
            const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (file >= 0) {
                const std::string& bytes = contents[with % contents.size()];
                check(write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
                close(file);
            }
            break;
        }
        case 2: {
            // Into the tree only: a name beside it, or an entry by its absolute path.
            const fs::path to = with % 2 == 0 || entries.empty()
                                    ? fs::path(names[with % names.size()])
                                    : root / entries[with % entries.size()].lexically_normal();
            fs::create_symlink(to, path, error);
            break;
        }
        case 3:
            // A FIFO the run would wait on is another user's, which is refused.
            if (as_root && mkfifo(path.c_str(), 0666) == 0 && chown(path.c_str(), nobody, nobody) != 0) {
                std::abort();
            }
            break;
        case 4:
            if (as_root) {
                lchown(path.c_str(), nobody, nobody);
            }
            break;
        case 5: chmod(path.c_str(), with % 2 == 0 ? 0200 : 0444); break;
        default: break;
        }
        entries.push_back(path);
    }
    std::string path = entries.empty() ? std::string("new.bmp") : entries[data[at % size] % entries.size()].string();
    if (at < size && data[at] % 3 == 0) {
        path += "/new.bmp";
    }
    const bool force = at + 1 < size && data[at + 1] % 2 == 0;

    const Tree before = snapshot();
    const bool written = destination::refuse_to_replace(path.c_str(), {text::output_not_bmp, "bmp2icn", force}) == 0 &&
                         output::write_file({path.c_str(), picture, text::output_open_failed, text::write_failed});
    const Tree after = snapshot();
    // Where the path leads once it is written (before, a link may lead to nothing yet).
    const fs::path target = fs::weakly_canonical(root / path, error);
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        const bool same = was != before.end() && was->second == bytes;
        if (!same) {
            check(written && fs::path(name) == target &&
                  bytes == std::string(reinterpret_cast<const char*>(picture.data()), picture.size()));
        }
    }
    for (const auto& entry : before) {
        check(after.contains(entry.first));
    }
    return 0;
}
