/*
 * Turns the facts gathered while a sheet was read, together with the two finished icon images,
 * into warnings and notes on standard error. tell_about_sheet is the way in and has to run after
 * the reading and the conversion, since it judges blank and solid from the image bytes and
 * explains them from facts. It picks one main finding from an ordered chain, then adds the notes
 * on grey pixels and on size. Commands offered to the user are built in static buffers shared by
 * the whole run, so each one is printed before the next is made.
 */
#include "icon/sheet_report.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "bmp/colour.hpp"
#include "cli/details.hpp"
#include "cli/diagnostics.hpp"
#include "cli/shell.hpp"
#include "icon/bmp2icn_buffers.hpp"
#include "icon/icon_layout.hpp"
#include "icon/sheet_facts.hpp"

namespace icon {

namespace {

using diagnostics::Kind;

// The pixels the two files are made from: the system-icon area and the boot strip's icons.
constexpr std::uint64_t used_pixels =
    std::uint64_t{sheet_columns} * (sheet_rows - cell_size) + std::uint64_t{boot_icons} * cell_size * cell_size;

// Tells blank (0) and solid (0xFF) images apart from drawn ones; an empty image would pass for
// either value.
bool all_bytes(std::span<const unsigned char> image, unsigned char value)
{
    return std::all_of(image.begin(), image.end(), [value](unsigned char b) { return b == value; });
}

// The set bits of each byte (std::popcount may call a helper library's function).
constexpr auto bits_set = [] {
    // Entry 0 stays 0, and each later entry builds on one already filled: b / 2 drops the lowest
    // bit, and b & 1 counts it. For b = 6 (binary 110) that is table[3] + 0 = 2, where table[3] =
    // table[1] + 1 = 2.
    std::array<unsigned char, 256> table{};
    for (unsigned b = 1; b < 256; ++b) {
        table[b] = static_cast<unsigned char>(table[b / 2] + (b & 1));
    }
    return table;
}();

// A set bit is an ink pixel, so the sum over both images can be measured against used_pixels.
std::uint64_t inks()
{
    std::uint64_t n = 0;
    for (const unsigned char b : system_icon_image) {
        n += bits_set[b];
    }
    for (const unsigned char b : boot_icon_image) {
        n += bits_set[b];
    }
    return n;
}

// The red part is not masked, so the top byte of c must be 0. The text is returned by value;
// callers use its data() within the same statement, while the temporary still lives.
details::ColourText colour(std::uint32_t c)
{
    return details::colour_text(c >> 16, c >> 8 & 0xFF, c & 0xFF);
}

// Gives %llu the exact type it expects, as std::uint64_t is unsigned long on some platforms.
unsigned long long count(std::uint64_t n)
{
    return static_cast<unsigned long long>(n);
}

// Narrows the std::size_t column for %u; a variadic call would not convert it.
unsigned column(const FirstPixel& p)
{
    return static_cast<unsigned>(p.x);
}

// The words of printed commands: the sheet as bmp2icn and as ImageMagick take it, and
// a new PNG beside it as ImageMagick writes it and as bmp2icn then takes it.
shell::Word sheet_word;
// Each word has storage of its own because one printed command holds several of them, and the
// order in which a call's arguments are evaluated is not fixed.
shell::Word sheet_picture_word;
shell::Word new_name;
shell::Word new_picture_word;
shell::Word new_word;

const char* sheet()
{
    return shell::file_word(input_path, sheet_word);
}

const char* sheet_picture()
{
    // The format is named from what the reader found in the file, not from the ending of its name.
    return shell::imagemagick_word(input_path, facts.png ? "PNG" : "BMP", shell::Picture::read, sheet_picture_word);
}

// ImageMagick's command that writes the new PNG, from `options` on the sheet, and
// bmp2icn's that converts it.
std::array<char, 3 * shell::word_room + 64> commands;
// The result lies in the one static buffer, so a second call overwrites the first command: print
// it before calling again. A run can come here twice, from tell_hidden and then from tell_size.
const char* make_and_convert(const char* options, std::string_view ending)
{
    const std::string_view name = shell::name_beside(input_path, ending, new_name);
    // The buffer has room for three words and 64 bytes for the fixed text and options, so options
    // must stay short; snprintf cuts what does not fit. The && lets bmp2icn run only if
    // ImageMagick succeeded.
    std::snprintf(commands.data(), commands.size(), "%s %s %s %s && bmp2icn %s", shell::imagemagick, sheet_picture(),
                  options, shell::imagemagick_word(name, "PNG", shell::Picture::written, new_picture_word),
                  shell::file_word(name, new_word));
    return commands.data();
}

// A colour-table sheet whose brightness says otherwise than its indices (index 0 the
// ink) in some pixels.
void tell_disagreeing()
{
    const FirstPixel& first = facts.first_disagreeing;
    const std::uint32_t ink = colour_of_index(0);
    // The default line is used here, not facts.threshold, because this sheet was read by index and
    // the command offered below names the default too.
    const bool ink_light = bmp::luma(ink) >= bmp::ink_limit(bmp::default_threshold);
    // Every pixel the other way round: the paper colour is index 0.
    const char* what = ink_light && facts.disagreeing == used_pixels
                           ? "colour index 0 (%s), the ink, is light and the icons come out inverted: "
                       : ink_light ? "colour index 0 (%s), the ink, is light: "
                                   : "colours other than index 0 (%s), the ink, are dark: ";
    std::array<char, 96> lead{};
    std::snprintf(lead.data(), lead.size(), what, colour(ink).data());
    // Index 0 is ink whatever its colour, so a disagreeing pixel of index 0 must be light, and one
    // of any other index must be dark. This one flag therefore settles both words of the message.
    const bool became_ink = first.index == 0;
    diagnostics::line(Kind::warning, input_path,
                      "%s%llu pixels of the icons come out otherwise than their brightness says; the first is (%u, "
                      "%d), index %u (%s), which became %s though it is %s: bmp2icn --threshold %u %s reads the "
                      "sheet by brightness",
                      lead.data(), count(facts.disagreeing), column(first), first.y, first.index,
                      colour(first.colour).data(), became_ink ? "ink" : "paper", became_ink ? "light" : "dark",
                      bmp::default_threshold, sheet());
}

// A sheet read by brightness that came out blank although some of its pixels are ink in
// the file's own colours: transparency laid them on white.
void tell_hidden()
{
    const FirstPixel& first = facts.first_hidden;
    // With fewer hidden pixels than used ones, the file's own colours still hold both ink and
    // paper, so dropping the transparency brings a drawing back.
    if (facts.hidden < used_pixels) {
        diagnostics::line(Kind::warning, input_path,
                          "no pixel of the icons is ink, but %llu of them are %s in the file's own colours (the "
                          "first (%u, %d), %s) and the file marks them transparent, so they were laid on white paper; "
                          "the files are blank: save the picture without its transparency and convert that: %s",
                          count(facts.hidden), facts.inverted ? "light" : "dark", column(first), first.y,
                          colour(first.colour).data(), make_and_convert("-alpha off", "-opaque.png"));
    } else {
        // Here dropping the transparency would only turn a blank result into a solid one, so no
        // command on this sheet is offered.
        diagnostics::line(Kind::warning, input_path,
                          "no pixel of the icons is ink: every one of them is %s or as dark in the file's own colours, "
                          "and the file marks every one transparent, so the drawing cannot be told from its "
                          "background; the files are blank: save the drawing again on white paper, or with its "
                          "transparency as an alpha channel (ImageMagick: PNG32:NAME.png)",
                          colour(first.colour).data());
    }
}

// Of a sheet read by brightness, not inverted: whether its most common colour is ink
// and just darker than the line (within 32 of it), so that a line just below it
// leaves it paper.
bool paper_just_darker(const CommonColours::Most& paper)
{
    const std::uint32_t line = bmp::ink_limit(facts.threshold);
    const std::uint32_t paper_luma = bmp::luma(paper.colour);
    // With the line at 128000, paper of luma 110500 qualifies: it is below the line, and 110500 +
    // 32000 = 142500 reaches it. The callers then offer threshold 110500 / 1000 = 110, whose limit
    // of 110000 leaves that paper above the line. The lower bound of 1000 keeps the offered
    // threshold from being 0, and adding 32000 on the left avoids an unsigned subtraction that
    // would wrap for a low line.
    return !facts.inverted && paper.count > 0 && paper_luma < line && paper_luma >= 1000 && paper_luma + 32000 >= line;
}

// The command that reads the sheet with another line or the other way round.
void tell_colours()
{
    const CommonColours::Most paper = facts.common.most();
    if (facts.coloured > 0 && !facts.inverted && light_paper_met()) {
        const FirstPixel& first = facts.first_coloured;
        // The smallest whole threshold above the lightest of these pixels: a highest luma of
        // 150300 gives 151, and 150300 is below 151000, so all of them become ink. The cap keeps
        // the number within what --threshold takes.
        const unsigned n = std::min(facts.coloured_luma / 1000 + 1, bmp::max_threshold);
        // Ink is strictly below the line, so paper whose luma equals n * 1000 still stays paper.
        // Darker paper would turn to ink along with the drawing, and then no threshold can part
        // them.
        if (n * 1000 <= bmp::luma(paper.colour)) {
            diagnostics::line(Kind::warning, input_path,
                              "%llu strongly coloured pixels of the icons are lighter than the line (luma %u) and "
                              "became paper (the first (%u, %d), %s), on paper of %s: bmp2icn --threshold %u %s "
                              "makes them ink",
                              count(facts.coloured), facts.threshold, column(first), first.y,
                              colour(first.colour).data(), colour(paper.colour).data(), n, sheet());
        } else {
            diagnostics::line(Kind::warning, input_path,
                              "%llu strongly coloured pixels of the icons are lighter than the line (luma %u) and "
                              "became paper (the first (%u, %d), %s), on paper of %s, which no threshold tells them "
                              "from: draw them in a darker colour",
                              count(facts.coloured), facts.threshold, column(first), first.y,
                              colour(first.colour).data(), colour(paper.colour).data());
        }
    }
    const std::uint64_t ink = inks();
    // Strictly more than half; this is tested even when the warning above was given, so a sheet
    // can get both.
    if (ink * 2 > used_pixels && paper.count > 0) {
        // The division rounds down, so a sheet just over half ink is told as 50 %.
        const unsigned percent = static_cast<unsigned>(ink * 100 / used_pixels);
        const std::uint32_t paper_luma = bmp::luma(paper.colour);
        if (paper_just_darker(paper)) {
            // Paper just darker than the line: a line just below it leaves it paper.
            diagnostics::line(Kind::warning, input_path,
                              "%u %% of the pixels of the icons are ink; the most common colour, %s, is just darker "
                              "than the line (luma %u): bmp2icn --threshold %u %s reads it as paper",
                              percent, colour(paper.colour).data(), facts.threshold, paper_luma / 1000, sheet());
        } else if (!facts.inverted) {
            // Stays an empty string unless the user gave a threshold, which the new command must
            // then repeat or it would fall back to the default. The size fits exactly: 13
            // characters of text, 10 digits at most for a 32-bit number and the closing zero.
            std::array<char, 24> line_given{};
            if (facts.threshold_given) {
                std::snprintf(line_given.data(), line_given.size(), " --threshold %u", facts.threshold);
            }
            diagnostics::line(Kind::warning, input_path,
                              "%u %% of the pixels of the icons are ink, the most common colour %s among them, as "
                              "in a light drawing on dark paper: bmp2icn --invert%s %s reads the light pixels as ink",
                              percent, colour(paper.colour).data(), line_given.data(), sheet());
        } else {
            diagnostics::line(Kind::warning, input_path,
                              "%u %% of the pixels of the icons are ink, read inverted (light pixels as ink), the "
                              "most common colour %s among them: bmp2icn %s reads the dark pixels as ink",
                              percent, colour(paper.colour).data(), sheet());
        }
    }
}

void tell_size()
{
    // One side too large is enough; a sheet that is smaller or of the exact size gets no line
    // about its size.
    const bool larger = facts.width > sheet_columns || facts.height > sheet_rows;
    if (!larger) {
        return;
    }
    const long w = facts.width;
    const long h = facts.height;
    for (const int times : {2, 4}) {
        // Both sides must match the same factor exactly, 1024 x 1088 or 2048 x 2176. A sheet
        // enlarged one way only goes on to the test for ink outside the used part.
        if (w == times * sheet_columns && h == times * sheet_rows) {
            std::array<char, 16> ending{};
            std::snprintf(ending.data(), ending.size(), "-%dx%d.png", sheet_columns, sheet_rows);
            // The factor 2 gives 50% and 4 gives 25%. The percent sign is safe from being read as
            // a format later, as this text is passed on as a %s argument.
            std::array<char, 16> sample{};
            std::snprintf(sample.data(), sample.size(), "-sample %d%%", 100 / times);
            diagnostics::line(Kind::warning, input_path,
                              "%ld x %ld pixels, %d times 512 x 544 each way: only the bottom %d rows and the left "
                              "%d columns are used; drawn at %d times the size, it converts once scaled down without "
                              "smoothing: %s",
                              w, h, times, sheet_rows, sheet_columns, times,
                              make_and_convert(sample.data(), ending.data()));
            return;
        }
    }
    // A count of 0 can also mean that the outside was not examined, which is why the note below
    // tells the two cases apart.
    if (facts.outside_inks > 0) {
        const FirstPixel& first = facts.first_outside;
        diagnostics::line(Kind::warning, input_path,
                          "%ld x %ld pixels; only the bottom %d rows and the left %d columns are used, and %llu ink "
                          "pixels lie outside them (the first (%u, %d)): move the icons into that part",
                          w, h, sheet_rows, sheet_columns, count(facts.outside_inks), column(first), first.y);
    } else {
        diagnostics::line(Kind::note, input_path,
                          "%ld x %ld pixels; only the bottom %d rows and the left %d columns are used%s", w, h,
                          sheet_rows, sheet_columns, facts.outside_examined ? "" : " (the rest was not read)");
    }
}

}  // namespace

void tell_about_sheet()
{
    // Both images have to agree: a sheet with a drawing in the boot strip alone is neither blank
    // nor solid.
    const bool blank = all_bytes(system_icon_image, 0) && all_bytes(boot_icon_image, 0);
    const bool solid = all_bytes(system_icon_image, 0xFF) && all_bytes(boot_icon_image, 0xFF);
    if (facts.transparent > 0) {
        diagnostics::line(Kind::note, input_path,
                          "%llu pixels of the icons are transparent or partly so; they were laid on white paper",
                          count(facts.transparent));
    }
    if (facts.alpha_unused && solid) {
        // Read as alpha, it would make every pixel transparent; elsewhere the drawing shows it is no alpha.
        diagnostics::line(Kind::note, input_path,
                          "the fourth byte of every pixel (alpha) is 0; it was taken as unused, every pixel as opaque");
    }
    // From here the first case that fits wins, so the order runs from the particular cause to the
    // general one: hidden ink explains a blank result better than the plain blank message further
    // down.
    if (facts.by_brightness && blank && facts.hidden > 0) {
        tell_hidden();
    } else if (facts.true_colour && solid && paper_just_darker(facts.common.most())) {
        // paper_just_darker has already made sure that a colour was met and that its luma is at
        // least 1000.
        const std::uint32_t paper = facts.common.most().colour;
        diagnostics::line(Kind::warning, input_path,
                          "every pixel of the icons is dark enough to be ink (luma below %u); the files are solid: the "
                          "most common colour, %s, is just darker than the line: bmp2icn --threshold %u %s reads it "
                          "as paper",
                          facts.threshold, colour(paper).data(), bmp::luma(paper) / 1000, sheet());
    } else if (facts.by_brightness && (blank || solid)) {
        // Also reached by a colour-table sheet read with --threshold or --invert. Both texts take
        // the same single number, so the one argument serves either.
        diagnostics::line(Kind::warning, input_path,
                          blank ? "no pixel of the icons is dark enough to be ink (luma below %u); the files are "
                                  "blank: draw the icons in black"
                                : "every pixel of the icons is dark enough to be ink (luma below %u); the files are "
                                  "solid: draw the background in white",
                          facts.threshold);
    } else if (blank && facts.disagreeing > 0) {
        // Dark colours drawn with other indices: brightness reads them as drawn.
        diagnostics::line(Kind::warning, input_path,
                          "no pixel of the icons is ink: colour index 0 (%s), the ink, is not used; the files are "
                          "blank: bmp2icn --threshold %u %s reads the sheet by brightness (or draw with index 0, or "
                          "put the ink colour first in the colour map)",
                          colour(colour_of_index(0)).data(), bmp::default_threshold, sheet());
    } else if (blank) {
        // No pixel disagrees with its index here, so reading by brightness would come out just as
        // blank and no --threshold command is offered.
        diagnostics::line(Kind::warning, input_path,
                          "no pixel of the icons is ink: colour index 0 (%s), the ink, is not used; the files are "
                          "blank: draw with index 0, or put the ink colour first in the colour map",
                          colour(colour_of_index(0)).data());
    } else if (solid) {
        // Tested before the disagreement below, so a sheet drawn wholly in a light index 0 is told
        // as solid, not as inverted.
        diagnostics::line(Kind::warning, input_path,
                          "every pixel of the icons is ink, colour index 0 (%s); the files are solid: draw the "
                          "background with another index",
                          colour(colour_of_index(0)).data());
    } else if (!facts.by_brightness && facts.disagreeing > 0) {
        // Only a sheet with both ink and paper gets this far, so the comparison of index and
        // brightness speaks of a real drawing.
        tell_disagreeing();
    } else if (facts.true_colour) {
        tell_colours();
    }
    // Stands outside the chain, so it can follow any of the warnings given for a sheet read by
    // brightness.
    if (facts.by_brightness && facts.greys > 0) {
        const FirstPixel& first = facts.first_grey;
        diagnostics::line(Kind::note, input_path,
                          "%llu pixels were neither black nor white (the first (%u, %d), %s); %llu of them became ink, "
                          "%s luma %u; --threshold N (%u to %u) moves the line",
                          count(facts.greys), column(first), first.y, colour(first.colour).data(),
                          count(facts.grey_inks), facts.inverted ? "at least as light as" : "darker than",
                          facts.threshold, bmp::min_threshold, bmp::max_threshold);
    }
    // Comes last and whatever was told before, since a wrong size can go with any of the findings
    // above.
    tell_size();
}

}  // namespace icon
