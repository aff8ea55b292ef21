// lgo2bmp OUT.bmp (or OUT.png): draws the logo file "qel_sys4.lgo" of the current directory as
// a 16-colour BMP, to look at or to edit; bmp2lgo turns it back into the same file.
// Every outcome is told by messages alone; the exit status is always 0.
#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "files/destination.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"
#include "logo/bmp2lgo_usage.hpp"
#include "logo/lgo2bmp_draw.hpp"
#include "logo/lgo2bmp_messages.hpp"
#include "logo/lgo2bmp_usage.hpp"

int main(int argc, char** argv)
{
    using namespace lgo2bmp;
    using console::print_message;
    output::prepare();
    // The arguments as the platform gives them to open files by; see platform.hpp.
    argv = platform::start(argc, argv, platform::FirstArgument::output);

    // 1. The picture to write is named by the first argument, or by the help or the
    //    version asked for in its place.
    bool force = false;
    const char* const output_path = command_line::picture_argument(argc, argv, usage, text::no_argument, force);
    if (output_path == nullptr) {
        return 0;
    }

    // 2. Read and test the logo file whole before the picture is opened, so a
    //    failure leaves an existing picture as it was; a picture path naming the logo
    //    file is refused.
    if (read_logo_file(output_path) != 0) {
        print_message(text::cannot_convert);
        return 0;
    }

    // The picture goes where nothing is, or over a picture with --force: neither a
    // drawing named by mistake for the input nor a host file is replaced.
    if (destination::refuse_to_replace(output_path, {text::output_not_bmp, logo::usage.program.data(), force}) != 0) {
        print_message(text::cannot_convert);
        return 0;
    }

    // 3. Draw the picture and write it, as a BMP or a PNG, whole or not at all.
    draw_picture();
    const std::span<const unsigned char> picture = destination::picture_as_named(output_path, picture_bmp, picture_png);
    if (output::write_file({output_path, picture, text::output_open_failed, text::write_failed})) {
        print_message(text::finished);
    }
    return 0;
}
