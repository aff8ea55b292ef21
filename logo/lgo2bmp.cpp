// lgo2bmp [-f] [--exit-code] OUT.bmp (or OUT.png): draws the logo file "qel_sys4.lgo" of the
// current directory as a 16-colour BMP, to look at or to edit; bmp2lgo turns it back into the
// same file.
// Every outcome is told by messages; the exit status is 0 but with --exit-code.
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

    // 1. The picture to write is named by the first argument that is no option, unless
    //    the help or the version is asked for.
    const command_line::Arguments arguments = command_line::read(argc, argv, usage, text::no_argument);
    const char* const output_path = arguments.file;
    if (output_path == nullptr) {
        return arguments.ended_with;
    }
    const int refused = arguments.status(false);

    // 2. Read and test the logo file whole before the picture is opened, so a
    //    failure leaves an existing picture as it was; a picture path naming the logo
    //    file is refused.
    if (read_logo_file(output_path) != 0) {
        print_message(text::cannot_convert);
        return refused;
    }

    // The picture goes where nothing is, or over a picture with --force: neither a
    // drawing named by mistake for the input nor a host file is replaced.
    if (destination::refuse_to_replace(
            output_path, {text::output_not_bmp, logo::usage.program.data(), arguments.options.force}) != 0) {
        print_message(text::cannot_convert);
        return refused;
    }

    // 3. Draw the picture and write it, as a BMP or a PNG, whole or not at all.
    const std::span<const unsigned char> picture = draw_picture(destination::form_of(output_path));
    const bool finished = output::write_file({output_path, picture, text::output_open_failed, text::write_failed});
    if (finished) {
        print_message(text::finished);
    }
    return arguments.status(finished);
}
