// lgo2bmp run as a user runs it: the picture it draws, read independently, the
// round trip through bmp2lgo back to the same logo file, the fill bytes, and each
// byte of the size fields (what all four programs do alike, the short logo file
// among it, is in programs_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bmp_model.hpp"
#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::le;
using test::message;

const std::string lgo2bmp = LGO2BMP;
const std::string bmp2lgo = BMP2LGO;
const std::string finished = message(texts::finished);
const std::string cannot_convert = message(texts::cannot_convert);

class Lgo2bmp : public test::InFolder {
protected:
    Lgo2bmp() : InFolder(lgo2bmp) {}
    fs::path logo = dir / "qel_sys4.lgo";
    fs::path output = dir / "logo.bmp";
    Bytes logo_bytes = test::random_logo(1);

    // Each test starts from a valid logo file, which it may then replace or damage.
    void SetUp() override { test::write_file(logo, logo_bytes); }
};

TEST_F(Lgo2bmp, DrawsEveryPixelAndColour)
{
    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.output, finished);
    const Bytes file = test::read_file(output);

    // An uncompressed 4-bit BMP of 264 x 115 with a 40-byte header and 16 colours.
    ASSERT_EQ(file.size(), 14U + 40 + 64 + 132 * 115);
    EXPECT_EQ(le(file, 2, 4), file.size());
    EXPECT_EQ(le(file, 10, 4), 118U);
    EXPECT_EQ(le(file, 14, 4), 40U);
    const std::optional<test::Picture> picture = test::read_picture(file);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 264);
    EXPECT_EQ(picture->height, 115);
    EXPECT_EQ(picture->bit_count, 4);

    // The logo stores blue, red, green; the BMP blue, green, red, reserved.
    for (std::size_t c = 0; c < 16; ++c) {
        const test::Colour got = picture->colour_table[c];
        EXPECT_EQ(got.blue, logo_bytes[test::logo_colour(c)]) << c;
        EXPECT_EQ(got.red, logo_bytes[test::logo_colour(c) + 1]) << c;
        EXPECT_EQ(got.green, logo_bytes[test::logo_colour(c) + 2]) << c;
        EXPECT_EQ(got.reserved, 0) << c;
    }
    for (int y = 0; y < 115; ++y) {
        for (int x = 0; x < 264; ++x) {
            // Plane p holds bit p of the colour index, so a pixel set in planes 0 and 2 alone must
            // be drawn as 1 + 4 = 5.
            unsigned want = 0;
            for (int p = 0; p < 4; ++p) {
                want |= (test::is_set(logo_bytes, test::logo_bit(x, y, p)) ? 1U : 0U) << p;
            }
            // ASSERT ends the test at the first wrong pixel, not after up to 30360 failures.
            ASSERT_EQ(picture->at(x, y), want) << "x " << x << " y " << y;
        }
    }
}

TEST_F(Lgo2bmp, RoundTripGivesTheLogoFileBack)
{
    for (unsigned seed = 20; seed < 24; ++seed) {
        logo_bytes = test::random_logo(seed);
        test::write_file(logo, logo_bytes);
        ASSERT_EQ(run({"--force", "logo.bmp"}).output, finished);
        fs::remove(logo);
        ASSERT_EQ(test::run(bmp2lgo, {"logo.bmp"}, dir.path()).output, finished);
        EXPECT_EQ(test::read_file(logo), logo_bytes);
    }
}

TEST_F(Lgo2bmp, FillBytesOtherThanFFComeBackAsFF)
{
    Bytes odd = logo_bytes;
    // The plane lines end at 4 + 132 * 115 = 15184 and the palette takes 15232 to 15279, so this
    // byte lies in the gap before the palette and 15300 in the fill after it.
    odd[15200] = 0x00;
    odd[15300] = 0x12;
    odd.resize(16000, 0x34);  // only the first 15360 bytes are read
    test::write_file(logo, odd);
    ASSERT_EQ(run({"logo.bmp"}).output, finished);
    fs::remove(logo);
    ASSERT_EQ(test::run(bmp2lgo, {"logo.bmp"}, dir.path()).output, finished);
    // Equality with the untouched logo_bytes covers the length as well as the fill: the 640 bytes
    // added by resize must be gone.
    EXPECT_EQ(test::read_file(logo), logo_bytes);
}

class Lgo2bmpFailure : public Lgo2bmp, public testing::WithParamInterface<test::Arranged> {};

TEST_P(Lgo2bmpFailure, LeavesThePictureUntouched)
{
    test::write_file(output, Bytes(50, 0x66));
    GetParam().arrange(dir);
    // Taken after arrange, so the damaged logo file and the old 50-byte picture are both part of
    // the state to keep.
    const test::Listing before = test::listing(dir.path());
    const test::RunResult r = run({"logo.bmp"});
    // A refusal still exits with 0, so the status alone does not tell it from a success.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, GetParam().messages);
    test::expect_unchanged(dir.path(), before);
}

void change_byte(const test::TempDir& d, std::size_t at, std::uint8_t value)
{
    Bytes bytes = test::read_file(d / "qel_sys4.lgo");
    bytes.at(at) = value;
    test::write_file(d / "qel_sys4.lgo", bytes);
}

const std::string not_logo = message(texts::not_logo) + cannot_convert;

// Low byte first, 264 x 115 is 08 01 73 00, so the cases spell 265, 520, 114 and 371. Each changes
// one byte alone, so a check that ignored that byte would let its case through.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Lgo2bmpFailure,
    testing::Values(test::Arranged{"WidthLowByte", [](const test::TempDir& d) { change_byte(d, 0, 0x09); }, not_logo},
                    test::Arranged{"WidthHighByte", [](const test::TempDir& d) { change_byte(d, 1, 0x02); }, not_logo},
                    test::Arranged{"HeightLowByte", [](const test::TempDir& d) { change_byte(d, 2, 0x72); }, not_logo},
                    test::Arranged{"HeightHighByte", [](const test::TempDir& d) { change_byte(d, 3, 0x01); },
                                   not_logo}),
    test::case_name);

}  // namespace
