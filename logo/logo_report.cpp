#include "logo/logo_report.hpp"

#include <algorithm>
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

// A name to give the shell: the path as it is; of one that ImageMagick would take
// for an option or a format ("-x.bmp", "C:logo.bmp"), with the format named first.
// For a name it writes, '%' is doubled: ImageMagick puts frame numbers there.
std::string_view imagemagick_name(std::string_view format, std::string_view path, bool written,
                                  std::array<char, shell::word_room>& out)
{
    std::size_t at = 0;
    const auto put = [&](std::string_view s) {
        for (const char c : s) {
            if (at + 1 < out.size()) {
                out[at++] = c;
            }
        }
    };
    if (written || path.starts_with('-') || path.find(':') != std::string_view::npos) {
        put(format);
        put(":");
    }
    for (const char& c : path) {
        put(written && c == '%' ? std::string_view("%%") : std::string_view(&c, 1));
    }
    return {out.data(), at};
}

// The picture's path without its extension, the part from its last dot (but a
// leading one) in its last name.
std::string_view without_extension(std::string_view path)
{
    std::size_t name = path.size();
    while (name > 0 && !shell::is_separator(path[name - 1])) {
        --name;
    }
    const std::size_t dot = path.rfind('.');
    return dot != std::string_view::npos && dot > name ? path.substr(0, dot) : path;
}

// What to do about too many colours, naming the picture: a command that writes the
// picture in 16 colours beside it, NAME-16.bmp (or .png), after laying its
// transparency on white as the reading does, never over the picture itself.
std::array<char, 4 * shell::word_room> fewer_colours;
const char* fewer_colours_text()
{
    static std::array<char, shell::word_room> name;
    static std::array<char, shell::word_room> new_name;
    static shell::Word picture_word;
    static shell::Word new_word;
    const std::string_view path = input_path != nullptr ? input_path : "PICTURE.bmp";
    const std::string_view extension = picture_is_png ? "-16.png" : "-16.bmp";
    const std::string_view stem = without_extension(path);
    static std::array<char, shell::word_room> new_path;
    const std::size_t length = std::min(stem.size(), new_path.size() - extension.size() - 1);
    std::copy_n(stem.begin(), length, new_path.begin());
    std::copy(extension.begin(), extension.end(), new_path.begin() + static_cast<std::ptrdiff_t>(length));
    const std::string_view picture = imagemagick_name(picture_is_png ? "PNG" : "BMP", path, false, name);
    const std::string_view written =
        imagemagick_name(picture_is_png ? "PNG" : "BMP3", {new_path.data(), length + extension.size()}, true, new_name);
    std::snprintf(fewer_colours.data(), fewer_colours.size(),
                  "reduce the picture to %d colours (GIMP: Image > Mode > Indexed, maximum number of colours %d; "
                  "ImageMagick, writing %.*s beside it: %s %s -background white -alpha remove -dither None "
                  "-colors %d %s)",
                  palette_entries, palette_entries, static_cast<int>(length + extension.size()), new_path.data(),
                  shell::imagemagick, shell::quoted(picture, picture_word), palette_entries,
                  shell::quoted(written, new_word));
    return fewer_colours.data();
}

}  // namespace

FirstColours joined(const FirstColours& upper, const FirstColours& lower)
{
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
        for (std::size_t x = 0; x < row.size() && part.count < colours.count; ++x) {
            part.add({colours.seen[row[x]], x, y});
        }
    }
    return part;
}

void tell_too_many_colours(int row)
{
    std::size_t x = 0;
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
