// bmp2icn's warnings on sheets saved by real editors (ImageMagick, Pillow, netpbm), each
// where the result is not what was drawn, none where it is; and each warning's printed
// command, taken from standard error and run as printed in a shell, then the result
// converted: it gives the files of the drawing as meant.  Every case's writer also
// writes the drawing as meant (meant.rgba: 512 x 544, 8 bits of red, green, blue and
// alpha, dark where the ink is), from which the expected files are worked out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;

struct Edited {
    std::string name;
    std::string tool;     // $1 of `make`; empty when the writer is not installed
    std::string make;     // a shell command that writes the picture and meant.rgba
    std::string picture;  // its name
    std::vector<std::string> options;
    std::string warning;    // what the warning says (a part of its line); empty: no warning
    bool fix = false;       // the warning's command is run and its result compared
    std::string note = {};  // a note besides the warning (a part of its line)
};

void PrintTo(const Edited& e, std::ostream* os)
{
    *os << e.name;
}

// ImageMagick: icons without smoothing (+antialias), in `ink` on `paper`, and the same
// drawing black on white as meant.rgba.
std::string magick(const std::string& paper, const std::string& ink, const std::string& then)
{
    const std::string shapes = R"( +antialias -fill INK -stroke INK -strokewidth 4 -draw "rectangle 20,20 120,120" )"
                               R"(-draw "line 140,30 480,400" -draw "circle 300,200 340,240" )"
                               R"(-draw "rectangle 10,520 240,538" -fill none -draw "ellipse 120,400 80,50 0,360")";
    std::string black = shapes;
    std::string coloured = shapes;
    for (std::string* s : {&black, &coloured}) {
        for (std::size_t at = s->find("INK"); at != std::string::npos; at = s->find("INK")) {
            s->replace(at, 3, s == &black ? "black" : ink);
        }
    }
    return R"("$1" -size 512x544 xc:white)" + black + R"( -depth 8 RGBA:meant.rgba && "$1" -size 512x544 xc:')" +
           paper + "'" + coloured + " " + then;
}

// Pillow: the same kind of icons in several colours on white, no smoothing.
std::string pillow(const std::string& mode, const std::string& save)
{
    return R"("$1" -c 'from PIL import Image, ImageDraw
colours = ["black", "#FFFF00", "#FF9900", "#00FFFF", "#000080"]
meant = Image.new("RGBA", (512, 544), "white")
picture = Image.new(")" +
           mode + R"(", (512, 544), "white")
for image, fill in ((meant, lambda i: "black"), (picture, lambda i: colours[i])):
    d = ImageDraw.Draw(image)
    for i in range(5):
        d.rectangle((20 + 96 * i, 40, 80 + 96 * i, 200), fill=fill(i))
        d.line((10 + 96 * i, 300, 90 + 96 * i, 500), fill=fill(i), width=5)
    d.rectangle((0, 515, 250, 535), fill=fill(0))
open("meant.rgba", "wb").write(meant.tobytes())
)" + save + "'";
}

// A Pillow colour table of `first`, black and white, the drawing in black (index 1) on
// `paper`; two pixels of index 0 in the corners unless `bare`.
std::string palette_sheet(const std::string& first, int paper, bool bare = false)
{
    return R"(picture = Image.new("P", (512, 544), )" + std::to_string(paper) + R"()
picture.putpalette([)" +
           first + R"(, 0, 0, 0, 255, 255, 255])
d = ImageDraw.Draw(picture)
for i in range(5):
    d.rectangle((20 + 96 * i, 40, 80 + 96 * i, 200), fill=1)
    d.line((10 + 96 * i, 300, 90 + 96 * i, 500), fill=1, width=5)
d.rectangle((0, 515, 250, 535), fill=1)
d.point([(0, 0), (511, 543)], fill=)" +
           std::to_string(bare ? paper : 0) + R"()
picture.save("picture.bmp"))";
}

const std::string convert = IMAGEMAGICK_CONVERT;
const std::string python = PILLOW_PYTHON;

const std::vector<Edited> edited{
    // Yellow, orange and cyan are lighter than mid-grey: three of five columns vanish.
    {"ColourfulPillowPng",
     python,
     pillow("RGB", R"(picture.save("picture.png"))"),
     "picture.png",
     {},
     "strongly coloured pixels of the icons are lighter than the line",
     true},
    {"ColourfulPillowBmp",
     python,
     pillow("RGB", R"(picture.save("picture.bmp"))"),
     "picture.bmp",
     {},
     "strongly coloured pixels of the icons are lighter than the line",
     true},
    // A dark-mode drawing: white icons on black.
    {"DarkModeNegated",
     convert,
     magick("white", "black", "-negate BMP3:picture.bmp"),
     "picture.bmp",
     {},
     "bmp2icn --invert picture.bmp",
     true},
    {"DarkModeWithInvert",
     convert,
     magick("white", "black", "-negate picture.png"),
     "picture.png",
     {"--invert"},
     "",
     false},
    {"DarkModePaletteWithInvert",
     convert,
     magick("white", "black", "-negate -type Palette BMP3:picture.bmp"),
     "picture.bmp",
     {"--invert"},
     "",
     false},
    // An unused colour first, as GIMP's conversion to 255 colours leaves it: blank.
    {"UnusedColourFirstInPalette",
     python,
     pillow("RGB", palette_sheet("18, 52, 86", 2, true)),
     "picture.bmp",
     {},
     "the files are blank: bmp2icn --threshold 128 picture.bmp reads the sheet by brightness",
     true},
    // A name the shell would split or read otherwise: the printed command quotes it.
    {"NameToQuote",
     python,
     pillow("RGB", R"(picture.save("it'"'"'s my sheet.png"))"),
     "it's my sheet.png",
     {},
     "bmp2icn --threshold 226 'it'\\''s my sheet.png' makes them ink",
     true},
    // A PNG taller than the part used, an 11 x 11 square drawn above it.
    {"PngInkAbove",
     convert,
     R"("$1" -size 512x600 xc:white +antialias -fill black -draw "rectangle 10,10 20,20" )"
     R"(-draw "rectangle 10,100 50,200" picture.png)",
     "picture.png",
     {},
     "and 121 ink pixels lie outside them (the first (10, 10))",
     false},
    // A transparent canvas saved as a 32-bit BMP by ImageMagick: alpha 0 everywhere, read as opaque black.
    {"TransparentCanvasBmp",
     convert,
     R"("$1" -size 512x544 xc:none BMP:picture.bmp)",
     "picture.bmp",
     {},
     "the files are solid",
     false,
     "note: the fourth byte of every pixel (alpha) is 0; it was taken as unused"},
    // Paper just darker than mid-grey.
    {"GreyPaper",
     convert,
     magick("#7F7F7F", "black", "BMP3:picture.bmp"),
     "picture.bmp",
     {},
     "bmp2icn --threshold 127 picture.bmp",
     true},
    // The drawing made transparent by mistake: its black taken as the transparent colour.
    {"BlackMadeTransparent",
     convert,
     magick("white", "black", "-transparent black PNG32:picture.png"),
     "picture.png",
     {},
     "-alpha off",
     true},
    // Black marked transparent on a transparent canvas: the file holds nothing else.
    {"Png24OnTransparentCanvas",
     convert,
     magick("none", "black", "PNG24:picture.png"),
     "picture.png",
     {},
     "cannot be told from its background",
     false},
    // Drawn at twice the size.
    {"TwiceTheSize",
     convert,
     magick("white", "black", "-sample 200% BMP3:picture.bmp"),
     "picture.bmp",
     {},
     "-sample 50%",
     true},
    // Names ImageMagick would take for an option, a format or a frame number, and bmp2icn
    // for an option: the commands name the format first, double the '%' of a name
    // ImageMagick writes, and give bmp2icn the name after "--".
    {"TwiceTheSizeNamedLikeAnOption",
     convert,
     magick("white", "black", "-sample 200% 'PNG:-my 50%% sheet.png'"),
     "-my 50% sheet.png",
     {"--"},
     "convert 'PNG:-my 50% sheet.png' -sample 50% 'PNG:-my 50%% sheet-512x544.png' && bmp2icn -- "
     "'-my 50% sheet-512x544.png'",
     true},
    {"BlackMadeTransparentNamedWithColon",
     convert,
     magick("white", "black", "-transparent black 'PNG32:-a:b 5%%d.png'"),
     "-a:b 5%d.png",
     {"--"},
     "convert 'PNG:-a:b 5%d.png' -alpha off 'PNG:-a:b 5%%d-opaque.png' && bmp2icn -- '-a:b 5%d-opaque.png'",
     true},
    // Colour tables of Pillow's with a highlight colour first, or white first as the paper.
    {"HighlightFirstInPalette",
     python,
     pillow("RGB", palette_sheet("255, 255, 0", 2)),
     "picture.bmp",
     {},
     "bmp2icn --threshold 128 picture.bmp",
     true},
    {"WhiteFirstInPalette",
     python,
     pillow("RGB", palette_sheet("255, 255, 255", 0)),
     "picture.bmp",
     {},
     "the icons come out inverted",
     true},
    // Correct sheets: nothing but the grey note.
    {"BlackOnWhiteTrueColour", convert, magick("white", "black", "BMP3:picture.bmp"), "picture.bmp", {}, "", false},
    {"BlackOnWhitePalette",
     convert,
     magick("white", "black", "-type Palette BMP3:picture.bmp"),
     "picture.bmp",
     {},
     "",
     false},
    {"BlackOnTransparentPng", convert, magick("none", "black", "PNG32:picture.png"), "picture.png", {}, "", false},
    {"AntiAliasedOnWhite",
     convert,
     R"("$1" -size 512x544 xc:white -fill black -stroke black -strokewidth 3 -draw "circle 100,300 160,340" )"
     R"(-draw "line 10,10 500,90" -depth 8 -write RGBA:meant.rgba picture.png)",
     "picture.png",
     {},
     "",
     false},
};

class Warned : public testing::TestWithParam<Edited> {};

// The part of a warning line that is a command: from "convert " or "bmp2icn " after
// ": " to the end, or to the words that say what it does.
std::string command_in(const std::string& line)
{
    std::size_t at = std::string::npos;
    for (const std::string start : {": convert ", ": bmp2icn "}) {
        const std::size_t found = line.rfind(start);
        if (found != std::string::npos && (at == std::string::npos || found > at)) {
            at = found;
        }
    }
    if (at == std::string::npos) {
        return "";
    }
    std::string command = line.substr(at + 2);
    for (const std::string words : {" reads ", " makes "}) {
        command = command.substr(0, command.find(words));
    }
    return command;
}

// The files of the drawing as meant: ink where meant.rgba is darker than mid-grey.
test::IconFiles meant(const fs::path& dir)
{
    const test::Bytes rgba = test::read_file(dir / "meant.rgba");
    EXPECT_EQ(rgba.size(), 512U * 544U * 4U);
    return test::expected_icon_files(
        [&](int x, int y) {
            const std::uint8_t* p = &rgba.at(static_cast<std::size_t>(y * 512 + x) * 4);
            return 299 * p[0] + 587 * p[1] + 114 * p[2] < 128000 ? 0U : 1U;
        },
        544);
}

TEST_P(Warned, AndItsCommandWorksAsPrinted)
{
    const Edited& e = GetParam();
    if (e.tool.empty()) {
        GTEST_SKIP() << "the writer is not installed";
    }
    const test::TempDir dir;
    const test::RunResult made = test::run("/bin/sh", {"-c", e.make, "sh", e.tool}, dir.path());
    ASSERT_EQ(made.status, 0) << made.output << made.errors;
    std::vector<std::string> args = e.options;
    args.push_back(e.picture);
    const test::RunResult r = test::run(BMP2ICN, args, dir.path());
    EXPECT_EQ(r.output, test::message(texts::finished));
    const std::string lines = test::as_printed(r.errors);
    if (e.warning.empty()) {
        EXPECT_EQ(lines.find("warning: "), std::string::npos) << lines;
        const test::IconFiles want = meant(dir.path());
        EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
        EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
        return;
    }
    const std::size_t at = lines.find("warning: ");
    ASSERT_NE(at, std::string::npos) << lines;
    const std::string line = lines.substr(at, lines.find('\n', at) - at);
    EXPECT_NE(line.find(e.warning), std::string::npos) << line;
    EXPECT_EQ(lines.find("warning: ", at + 1), std::string::npos) << "one warning: " << lines;
    EXPECT_NE(lines.find(e.note), std::string::npos) << lines;
    if (!e.fix) {
        return;
    }
    const std::string command = command_in(line);
    ASSERT_FALSE(command.empty()) << line;
    fs::remove(dir / "qel_sys2.icn");
    fs::remove(dir / "qel_sys5.ic2");
    // The command as a user pastes it, with the programs it names found on the PATH.
    const std::string path = fs::path(BMP2ICN).parent_path().string() + ":" +
                             fs::path(IMAGEMAGICK_CONVERT).parent_path().string() + ":/usr/bin:/bin";
    const test::RunResult fixed = test::run("/usr/bin/env", {"PATH=" + path, "/bin/sh", "-c", command}, dir.path());
    ASSERT_EQ(fixed.status, 0) << command << fixed.errors;
    EXPECT_NE(fixed.output.find(test::message(texts::finished)), std::string::npos) << command;
    EXPECT_EQ(test::as_printed(fixed.errors).find("warning: "), std::string::npos) << command << fixed.errors;
    EXPECT_TRUE(fs::is_regular_file(dir / e.picture)) << "the picture is kept";
    const test::IconFiles want = meant(dir.path());
    EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon) << command;
    EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon) << command;
}

INSTANTIATE_TEST_SUITE_P(Editors, Warned, testing::ValuesIn(edited), test::case_name);

}  // namespace
