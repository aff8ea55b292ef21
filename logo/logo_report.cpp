/*
 * Collects the distinct colours of picture rows with the place where each first appears, and words
 * the messages about a picture for diagnostics::line. first_of_row and first_of_numbered scan
 * their part from the top-left, and joined merges two parts with the upper one first, so parts
 * read in another order still give the first colours from the top. Both messages about colours end
 * in the advice from fewer_colours_text. The shared rows, input_path and picture_is_png must be
 * set before the functions that read them run.
 */
#include "logo/logo_report.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "cli/details.hpp"
#include "cli/diagnostics.hpp"
#include "cli/shell.hpp"
#include "logo/logo_picture.hpp"

namespace logo {

bool picture_is_png = false;

namespace {

// What to do about too many colours, naming the picture: a command that writes the
// picture in 16 colours beside it, NAME-16.bmp (or .png), after laying its
// transparency on white as the reading does, never over the picture itself.
std::array<char, 4 * shell::word_room> fewer_colours;
// The text stays in the shared array, so the returned pointer holds it only until the next call
// writes over it; snprintf cuts the text short if it would not fit.
const char* fewer_colours_text()
{
    static shell::Word new_path;
    static shell::Word picture_word;
    static shell::Word new_word;
    const std::string_view path = input_path != nullptr ? input_path : "PICTURE.bmp";
    const std::string_view written = shell::name_beside(path, picture_is_png ? "-16.png" : "-16.bmp", new_path);
    std::snprintf(
        fewer_colours.data(), fewer_colours.size(),
        "reduce the picture to %d colours (GIMP: Image > Mode > Indexed, maximum number of colours %d; "
        "ImageMagick, writing %.*s beside it: %s %s -background white -alpha remove -dither None "
        "-colors %d %s)",
        palette_entries, palette_entries, static_cast<int>(written.size()), written.data(), shell::imagemagick,
        shell::imagemagick_word(path, picture_is_png ? "PNG" : "BMP", shell::Picture::read, picture_word),
        palette_entries,
        shell::imagemagick_word(written, picture_is_png ? "PNG" : "BMP3", shell::Picture::written_in_format, new_word));
    return fewer_colours.data();
}

}  // namespace

FirstColours joined(const FirstColours& upper, const FirstColours& lower)
{
    // Starting from the upper part keeps its place for a colour found in both. With 10 colours
    // above and 12 below, 4 of them shared, 8 would be new, but add stops at 17 in all.
    FirstColours both = upper;
    for (unsigned i = 0; i < lower.count; ++i) {
        both.add(lower.first[i]);
    }
    return both;
}

FirstColours first_of_row(int y)
{
    FirstColours row;
    for (std::size_t x = 0; x < colour_row.size() && row.count < row.first.size(); ++x) {
        row.add({colour_row[x], x, y});
    }
    return row;
}

FirstColours first_of_numbered(const Colours& colours, int from, int to)
{
    FirstColours part;
    for (int y = from; y < to; ++y) {
        const auto& row = colour_numbers[static_cast<std::size_t>(y)];
        // The numbers index colours.seen, so once the part holds colours.count different colours
        // no later pixel can add one, and the remaining rows are passed over.
        for (std::size_t x = 0; x < row.size() && part.count < colours.count; ++x) {
            part.add({colours.seen[row[x]], x, y});
        }
    }
    return part;
}

void tell_too_many_colours(int row)
{
    std::size_t x = 0;
    // The last pixel is taken without a test, so the row must hold an index above max_index, or a
    // pixel that is within range gets named. Indices 3, 15, 16 stop at x = 2.
    while (x + 1 < static_cast<std::size_t>(picture_width) && pixel_row[x] <= max_index) {
        ++x;
    }
    diagnostics::line(diagnostics::Kind::detail, input_path,
                      "pixel (%u, %d) has colour index %u; a logo uses indices 0 to %u: %s", static_cast<unsigned>(x),
                      row, static_cast<unsigned>(pixel_row[x]), max_index, fewer_colours_text());
}

void tell_seventeenth_colour(const FirstPixel& p)
{
    const details::ColourText colour = details::colour_text(p.colour >> 16, p.colour >> 8, p.colour);
    diagnostics::line(diagnostics::Kind::detail, input_path,
                      "pixel (%u, %d) has the colour %s, a %dth; a logo holds at most %d colours: %s",
                      static_cast<unsigned>(p.x), p.y, colour.data(), palette_entries + 1, palette_entries,
                      fewer_colours_text());
}

void tell_size(std::int32_t width, std::int32_t height)
{
    diagnostics::line(diagnostics::Kind::detail, input_path, "%ld x %ld pixels; a logo is exactly %d x %d",
                      static_cast<long>(width), static_cast<long>(height), picture_width, picture_height);
}

void tell_transparent(std::uint64_t pixels)
{
    if (pixels > 0) {
        diagnostics::line(diagnostics::Kind::note, input_path,
                          "%llu pixels are transparent or partly so; they were laid on white paper",
                          static_cast<unsigned long long>(pixels));
    }
}

}  // namespace logo
