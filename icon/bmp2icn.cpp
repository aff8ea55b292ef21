// bmp2icn [--threshold N] [--invert] [--exit-code] SHEET.bmp: converts an icon sheet into the
// system-icon file "qel_sys2.icn" and the boot-icon file "qel_sys5.ic2" in the current directory.
// Every outcome is told by messages; the exit status is 0 but with --exit-code.
#include <array>
#include <cerrno>

#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/host_files.hpp"
#include "files/input.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"
#include "icon/bmp2icn_buffers.hpp"
#include "icon/bmp2icn_messages.hpp"
#include "icon/bmp2icn_usage.hpp"
#include "icon/icon_sheet.hpp"
#include "icon/sheet_report.hpp"

int main(int argc, char** argv)
{
    using namespace icon;
    using console::print_message;
    output::prepare();
    // The arguments as the platform gives them to open files by; see platform.hpp.
    argv = platform::start(argc, argv, platform::FirstArgument::input);

    // 1. and 2. The sheet is named by the first argument that is no option, unless the
    //    help or the version is asked for.  The path is used as given, whatever its
    //    length: a cut path could name another file.
    const command_line::Arguments arguments = command_line::read(argc, argv, usage, text::no_argument);
    if (arguments.file == nullptr) {
        return arguments.ended_with;
    }
    input_path = arguments.file;
    const int refused = arguments.status(false);

    // 3. Open the sheet.
    input_file = input::open(input_path);
    if (input_file == nullptr) {
        details::cannot_open(input_path, errno);  // before printing can change errno
        print_message(text::input_open_failed);
        return refused;
    }

    //    An output that is the sheet itself, under any name, would destroy it.  The
    //    walks to the outputs made here are the ones the writing uses.
    //    A host file given for the sheet is refused either way, and the drawer named.
    const auto name_the_drawer = [] {
        if (const char* drawer = host_files::drawn_by(platform::stored_name(input_path)); drawer != nullptr) {
            details::host_file_given(input_path, drawer);
        }
    };
    if (output::leads_to(host_files::system_icons, input_file) ||
        output::leads_to(host_files::boot_icons, input_file)) {
        name_the_drawer();
        print_message(text::output_is_input);
        print_message(text::cannot_convert);
        input::close(input_file);
        return refused;
    }

    // 4. Read, test and pack the whole sheet before any output is opened, so a
    //    refused sheet leaves existing output files as they were.
    if (read_icon_sheet(arguments.options.threshold, arguments.options.invert) != 0) {
        name_the_drawer();
        print_message(text::cannot_convert);
        input::close(input_file);
        return refused;
    }

    // 5. and 6. Both files, each whole or not at all, put in place together so that two
    //    runs at once never leave a mixed pair.  A system-icon failure still lets the
    //    boot-icon file be written; "finished" only when both are.
    const std::array<output::File, 2> outputs{{
        {host_files::system_icons, system_icon_image, msg::system_output_open_failed, msg::system_write_failed},
        {host_files::boot_icons, boot_icon_image, msg::boot_output_open_failed, msg::boot_write_failed},
    }};
    const bool finished = output::write_files(outputs);
    if (finished) {
        print_message(text::finished);
    }
    tell_about_sheet();

    // 7. Close the input last.
    input::close(input_file);
    return arguments.status(finished);
}
