// icn2bmp OUT.bmp: draws the system-icon file "qel_sys2.icn" and the boot-icon file
// "qel_sys5.ic2" of the current directory as an icon sheet, to look at or to edit;
// bmp2icn turns the sheet back into the same two files.
// Every outcome is told by messages alone; the exit status is always 0.
#include "console.hpp"
#include "icn2bmp_draw.hpp"
#include "icn2bmp_messages.hpp"
#include "output.hpp"

int main(int argc, char** argv)
{
    using namespace icn2bmp;
    using console::print_message;

    // 1. The sheet to write is the first argument; any further ones are ignored.
    if (argc < 2) {
        print_message(msg::no_argument);
        return 0;
    }
    const char* const output_path = argv[1];

    // 2. Read both icon files whole before the sheet is opened, so a failure
    //    leaves an existing sheet as it was.
    if (read_icon_files() != 0) {
        print_message(msg::cannot_convert);
        return 0;
    }

    // 3. Draw the sheet and write it in one piece.
    draw_sheet();
    if (output::write_file(output_path, sheet_bmp.data(), sheet_bmp.size(), msg::output_open_failed,
                           msg::write_failed)) {
        print_message(msg::finished);
    }
    return 0;
}
