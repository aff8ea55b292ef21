// The whole conversion of the largest sheet and of the logo, from an in-memory
// input, beside the floor: the same reads into row_buffer and nothing else.
// Nothing here is asserted; the figures are for reading.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bmp.hpp"
#include "icon_files.hpp"
#include "icon_sheet.hpp"
#include "logo_file.hpp"
#include "logo_picture.hpp"
#include "support.hpp"

namespace {

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 7 + y * 13 + x * y) % 5;
}

// 2048 pixels wide and far taller than the 544 rows used: 8 MB, of which 1.1 MB are read.
const test::Bytes& big_sheet()
{
    static const test::Bytes bytes = [] {
        test::BmpRecipe recipe;
        recipe.width = 2048;
        recipe.height = 4000;
        recipe.pixel = pattern;
        return make_bmp(recipe);
    }();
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
    if (bmp::read_headers(input, buffer) != bmp::HeaderResult::ok) {
        std::abort();
    }
    for (int r = 0; r < rows; ++r) {
        if (!bmp::read_row(input, buffer, stride)) {
            std::abort();
        }
    }
}

void icon_conversion(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(big_sheet());
        icon::input_file = input;
        if (icon::read_icon_sheet() != 0) {
            std::abort();
        }
        std::fclose(input);
        benchmark::DoNotOptimize(icon::system_icon_image.data());
    }
    state.SetBytesProcessed(state.iterations() * (1078 + 544 * 2048));
}

void icon_floor(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(big_sheet());
        read_only(input, icon::row_buffer, 2048, 544);
        std::fclose(input);
        benchmark::DoNotOptimize(icon::row_buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * (1078 + 544 * 2048));
}

void logo_conversion(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* input = open_memory(logo_picture());
        logo::logo_image.fill(0xFF);
        logo::input_file = input;
        if (logo::read_logo_picture() != 0) {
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
BENCHMARK(logo_conversion);
BENCHMARK(logo_floor);
BENCHMARK_MAIN();
