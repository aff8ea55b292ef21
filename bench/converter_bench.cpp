// The whole conversion of the largest sheet and of the logo, from an in-memory
// input, beside the floor: the same reads into row_buffer and nothing else.  The
// same largest sheet is also converted saved at 1 bit and run-length encoded
// (RLE8), to compare with the plain 8-bit run.  Nothing here is asserted; the
// figures are for reading.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bmp/bmp.hpp"
#include "icon/icon_packing.hpp"
#include "icon/icon_sheet.hpp"
#include "logo/logo_packing.hpp"
#include "logo/logo_picture.hpp"
#include "tests/support.hpp"

namespace {

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 7 + y * 13 + x * y) % 5;
}

// 2048 pixels wide and far taller than the 544 rows used: at 8 bits 8 MB, of which 1.1 MB are read.
test::Bytes make_big_sheet(std::uint16_t bit_count, std::uint32_t compression)
{
    test::BmpRecipe recipe;
    recipe.width = 2048;
    recipe.height = 4000;
    recipe.bit_count = bit_count;
    recipe.compression = compression;
    recipe.pixel = [bit_count](int x, int y) { return bit_count == 1 ? pattern(x, y) % 2 : pattern(x, y); };
    return make_bmp(recipe);
}

const test::Bytes& big_sheet()
{
    static const test::Bytes bytes = make_big_sheet(8, 0);
    return bytes;
}

const test::Bytes& big_one_bit_sheet()
{
    static const test::Bytes bytes = make_big_sheet(1, 0);
    return bytes;
}

const test::Bytes& big_rle8_sheet()
{
    static const test::Bytes bytes = make_big_sheet(8, 1);
    return bytes;
}

const test::Bytes& logo_picture()
{
    static const test::Bytes bytes = [] {
        test::BmpRecipe recipe;
        recipe.width = 264;
        recipe.height = 115;
        recipe.bit_count = 4;
        recipe.pixel = [](int x, int y) { return pattern(x, y) * 3; };
        return make_bmp(recipe);
    }();
    return bytes;
}

std::FILE* open_memory(const test::Bytes& bytes)
{
    return fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
}

// The reads a conversion cannot do without: file header, header area, the used rows.
void read_only(std::FILE* input, bmp::RowBuffer& buffer, std::size_t stride, int rows)
{
    if (bmp::read_headers(input, buffer, std::nullopt) != bmp::HeaderResult::ok) {
        std::abort();
    }
    for (int r = 0; r < rows; ++r) {
        if (!bmp::read_row(input, buffer, stride)) {
            std::abort();
        }
    }
}

void convert_sheet(benchmark::State& state, const test::Bytes& sheet)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(sheet);
        if (icon::read_icon_sheet(input) != 0) {
            std::abort();
        }
        std::fclose(input);
        benchmark::DoNotOptimize(icon::system_icon_image.data());
    }
    // The pixels converted, at one byte a pixel, whatever the file holds them in.
    state.SetBytesProcessed(state.iterations() * (544 * 2048));
}

void icon_conversion(benchmark::State& state)
{
    convert_sheet(state, big_sheet());
}

void icon_conversion_one_bit(benchmark::State& state)
{
    convert_sheet(state, big_one_bit_sheet());
}

void icon_conversion_rle8(benchmark::State& state)
{
    convert_sheet(state, big_rle8_sheet());
}

void icon_floor(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(big_sheet());
        read_only(input, icon::row_buffer, 2048, 544);
        std::fclose(input);
        benchmark::DoNotOptimize(icon::row_buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * (544 * 2048));
}

void logo_conversion(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(logo_picture());
        logo::logo_image.fill(0xFF);
        if (logo::read_logo_picture(input) != 0) {
            std::abort();
        }
        std::fclose(input);
        benchmark::DoNotOptimize(logo::logo_image.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(logo_picture().size()));
}

void logo_floor(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(logo_picture());
        read_only(input, logo::row_buffer, 132, 115);
        std::fclose(input);
        benchmark::DoNotOptimize(logo::row_buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(logo_picture().size()));
}

}  // namespace

BENCHMARK(icon_conversion);
BENCHMARK(icon_floor);
BENCHMARK(icon_conversion_one_bit);
BENCHMARK(icon_conversion_rle8);
BENCHMARK(logo_conversion);
BENCHMARK(logo_floor);
BENCHMARK_MAIN();
