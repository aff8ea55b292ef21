// bmp2lgo [--exit-code] PICTURE.bmp: converts a picture of 264 x 115 pixels in at most 16 colours into the
// logo file "qel_sys4.lgo" in the current directory.
// Every outcome is told by messages; the exit status is 0 but with --exit-code.
#include <cerrno>

#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/host_files.hpp"
#include "files/input.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"
#include "logo/bmp2lgo_buffers.hpp"
#include "logo/bmp2lgo_messages.hpp"
#include "logo/bmp2lgo_usage.hpp"
#include "logo/logo_picture.hpp"

int main(int argc, char** argv)
{
    using namespace logo;
    using console::print_message;
    output::prepare();
    // The arguments as the platform gives them to open files by; see platform.hpp.
    argv = platform::start(argc, argv, platform::FirstArgument::input);

    // 1. and 2. The picture is named by the first argument that is no option, unless
    //    the help or the version is asked for.  The path is used as given, whatever its
    //    length: a cut path could name another file.
    const command_line::Arguments arguments = command_line::read(argc, argv, usage, text::no_argument);
    if (arguments.file == nullptr) {
        return arguments.ended_with;
    }
    input_path = arguments.file;
    const int refused = arguments.status(false);

    // 3. Open the picture.
    input_file = input::open(input_path);
    if (input_file == nullptr) {
        details::cannot_open(input_path, errno);  // before printing can change errno
        print_message(text::input_open_failed);
        return refused;
    }

    //    An output that is the picture itself, under any name, would destroy it.  The
    //    walk to the output made here is the one the writing uses.
    //    A logo file given for the picture (by its name, or by its size header where a
    //    BMP has "BM") is refused either way, and its drawer named.
    const auto name_the_drawer = [] {
        const bool logo_header = row_buffer[offset::lgWidth] == (picture_width & 0xFF) &&
                                 row_buffer[offset::lgWidth + 1] == picture_width >> 8 &&
                                 row_buffer[offset::lgHeight] == (picture_height & 0xFF) &&
                                 row_buffer[offset::lgHeight + 1] == picture_height >> 8;
        if (const char* drawer = host_files::drawn_by(platform::stored_name(input_path));
            drawer != nullptr || logo_header) {
            details::host_file_given(input_path, drawer != nullptr ? drawer : host_files::logo_drawer);
        }
    };
    if (output::leads_to(host_files::logo, input_file)) {
        name_the_drawer();
        print_message(text::output_is_input);
        print_message(text::cannot_convert);
        input::close(input_file);
        return refused;
    }

    // 4. Every byte the reader does not store reaches the file as 0xFF.
    logo_image.fill(0xFF);

    // 5. Read, test and convert the whole picture before the output is opened, so a
    //    refused picture leaves an existing logo file as it was.
    if (read_logo_picture() != 0) {
        name_the_drawer();
        print_message(text::cannot_convert);
        input::close(input_file);
        return refused;
    }

    // 6. and 7. Write the logo file, whole or not at all.
    const bool finished =
        output::write_file({host_files::logo, logo_image, text::output_open_failed, text::write_failed});
    if (finished) {
        print_message(text::finished);
    }

    // 8. Close the input last.
    input::close(input_file);
    return arguments.status(finished);
}
