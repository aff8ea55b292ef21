// bmp2icn SHEET.bmp: converts a 256-colour icon sheet into the system-icon file
// "qel_sys2.icn" and the boot-icon file "qel_sys5.ic2" in the current directory.
// Every outcome is told by messages alone; the exit status is always 0.
#include <cstdio>

#include "bmp2icn_buffers.hpp"
#include "bmp2icn_messages.hpp"
#include "bmp2icn_usage.hpp"
#include "command_line.hpp"
#include "console.hpp"
#include "icon_sheet.hpp"
#include "input.hpp"
#include "output.hpp"

int main(int argc, char** argv)
{
    using namespace icon;
    using console::print_message;

    // 1. and 2. The sheet is named by the first argument, or by the help or the version
    //    asked for in its place.  The path is used as given, whatever its length: a cut
    //    path could name another file.
    const char* const input_path = command_line::file_argument(argc, argv, usage, msg::no_argument);
    if (input_path == nullptr) {
        return 0;
    }

    // 3. Open the sheet.
    input_file = input::open(input_path);
    if (input_file == nullptr) {
        print_message(msg::input_open_failed);
        return 0;
    }

    // 4. Read, test and pack the whole sheet before any output is opened, so a
    //    refused sheet leaves existing output files as they were.
    if (read_icon_sheet() != 0) {
        print_message(msg::cannot_convert);
        std::fclose(input_file);
        return 0;
    }

    // 5. System-icon file; a failure here still lets the boot-icon file be written.
    output::write_file(system_icon_file_name, system_icon_image.data(), system_icon_image.size(),
                       msg::system_output_open_failed, msg::system_write_failed);

    // 6. Boot-icon file; its success alone decides the final message.
    if (output::write_file(boot_icon_file_name, boot_icon_image.data(), boot_icon_image.size(),
                           msg::boot_output_open_failed, msg::boot_write_failed)) {
        print_message(msg::finished);
    }

    // 7. Close the input last.
    std::fclose(input_file);
    return 0;
}
