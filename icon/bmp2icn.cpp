// bmp2icn [--threshold N] SHEET.bmp: converts an icon sheet into the system-icon file
// "qel_sys2.icn" and the boot-icon file "qel_sys5.ic2" in the current directory.
// Every outcome is told by messages alone; the exit status is always 0.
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

    // 1. and 2. The sheet is named by the first argument, or by the help or the version
    //    asked for in its place.  The path is used as given, whatever its length: a cut
    //    path could name another file.
    command_line::Options options;
    input_path = command_line::file_argument(argc, argv, usage, text::no_argument, &options);
    if (input_path == nullptr) {
        return 0;
    }

    // 3. Open the sheet.
    input_file = input::open(input_path);
    if (input_file == nullptr) {
        details::cannot_open(input_path, errno);  // before printing can change errno
        print_message(text::input_open_failed);
        return 0;
    }

    //    An output that is the sheet itself, under any name, would destroy it.
    //    A host file given for the sheet is refused either way, and the drawer named.
    const auto name_the_drawer = [] {
        if (const char* drawer = host_files::drawn_by(input_path); drawer != nullptr) {
            details::host_file_given(input_path, drawer);
        }
    };
    if (input::is_input(host_files::system_icons, input_file) || input::is_input(host_files::boot_icons, input_file)) {
        name_the_drawer();
        print_message(text::output_is_input);
        print_message(text::cannot_convert);
        input::close(input_file);
        return 0;
    }

    // 4. Read, test and pack the whole sheet before any output is opened, so a
    //    refused sheet leaves existing output files as they were.
    if (read_icon_sheet(options.threshold, options.invert) != 0) {
        name_the_drawer();
        print_message(text::cannot_convert);
        input::close(input_file);
        return 0;
    }

    // 5. and 6. Both files, each whole or not at all, put in place together so that two
    //    runs at once never leave a mixed pair.  A system-icon failure still lets the
    //    boot-icon file be written; "finished" only when both are.
    const std::array<output::File, 2> outputs{{
        {host_files::system_icons, system_icon_image, msg::system_output_open_failed, msg::system_write_failed},
        {host_files::boot_icons, boot_icon_image, msg::boot_output_open_failed, msg::boot_write_failed},
    }};
    if (output::write_files(outputs)) {
        print_message(text::finished);
    }
    tell_about_sheet();

    // 7. Close the input last.
    input::close(input_file);
    return 0;
}
