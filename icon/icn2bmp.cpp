// icn2bmp [-f] [--exit-code] OUT.bmp (or OUT.png): draws the system-icon file "qel_sys2.icn"
// and the boot-icon file "qel_sys5.ic2" of the current directory as an icon sheet, to look at
// or to edit; bmp2icn turns the sheet back into the same two files.
// Every outcome is told by messages; the exit status is 0 but with --exit-code.
#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "files/destination.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"
#include "icon/bmp2icn_usage.hpp"
#include "icon/icn2bmp_draw.hpp"
#include "icon/icn2bmp_messages.hpp"
#include "icon/icn2bmp_usage.hpp"

int main(int argc, char** argv)
{
    using namespace icn2bmp;
    using console::print_message;
    output::prepare();
    // The arguments as the platform gives them to open files by; see platform.hpp.
    argv = platform::start(argc, argv, platform::FirstArgument::output);

    // 1. The sheet to write is named by the first argument that is no option, unless
    //    the help or the version is asked for.
    const command_line::Arguments arguments = command_line::read(argc, argv, usage, text::no_argument);
    const char* const output_path = arguments.file;
    if (output_path == nullptr) {
        return arguments.ended_with;
    }
    const int refused = arguments.status(false);

    // 2. Read both icon files whole before the sheet is opened, so a failure
    //    leaves an existing sheet as it was; a sheet path naming one of them is refused.
    if (read_icon_files(output_path) != 0) {
        print_message(text::cannot_convert);
        return refused;
    }

    // The picture goes where nothing is, or over a picture with --force: neither a
    // drawing named by mistake for the input nor a host file is replaced.
    if (destination::refuse_to_replace(
            output_path, {text::output_not_bmp, icon::usage.program.data(), arguments.options.force}) != 0) {
        print_message(text::cannot_convert);
        return refused;
    }

    // 3. Draw the sheet and write it, as a BMP or a PNG, whole or not at all.
    const std::span<const unsigned char> sheet = draw_sheet(destination::form_of(output_path));
    const bool finished = output::write_file({output_path, sheet, text::output_open_failed, text::write_failed});
    if (finished) {
        print_message(text::finished);
    }
    return arguments.status(finished);
}
