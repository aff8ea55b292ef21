#include "files/output.hpp"

#include <array>
#include <cassert>

#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/output_platform.hpp"

namespace output {

bool write_files(std::span<const File> files)
{
    assert(files.size() <= max_files);
    std::array<native::Outcome, max_files> outcomes{};
    for (std::size_t i = 0; i < files.size(); ++i) {
        outcomes[i] = native::stage(i, files[i].name, files[i].bytes);
    }
    native::commit(std::span(outcomes).first(files.size()));

    // Reported once every file has its final outcome: a file written whole can still
    // fail to take its destination's place.
    bool all_written = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        switch (outcomes[i]) {
        case native::Outcome::written: break;
        case native::Outcome::open_failed:
            console::print_message(files[i].open_failed);
            details::output_failed(files[i].name, false, native::error(i));
            all_written = false;
            break;
        case native::Outcome::write_failed:
            console::print_message(files[i].write_failed);
            details::output_failed(files[i].name, true, native::error(i));
            all_written = false;
            break;
        }
    }
    return all_written;
}

}  // namespace output
