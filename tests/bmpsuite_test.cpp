// Both programs over every image of the public BMP test suite, each run in a
// fresh directory: the message the header tests give that file, and either every
// output complete at its exact size or no output file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "bmp_model.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;

struct SuiteFile {
    fs::path path;
    bool operator<(const SuiteFile& other) const { return path < other.path; }
    // Test names: the suite's folder and the file's name, as g_pal8.
    std::string name() const
    {
        std::string n = path.parent_path().filename().string() + "_" + path.stem().string();
        std::replace_if(
            n.begin(), n.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
        return n;
    }
};

void PrintTo(const SuiteFile& f, std::ostream* os)
{
    *os << f.name();
}

std::vector<SuiteFile> suite_files()
{
    std::vector<SuiteFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(BMPSUITE_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bmp") {
            files.push_back({entry.path()});
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Program {
    std::string path;
    std::vector<std::pair<std::string, std::uintmax_t>> outputs;
    std::u8string (*verdict)(const test::Bytes&);
};

void check(const Program& program, const fs::path& file)
{
    test::TempDir dir;
    const std::u8string verdict = program.verdict(test::read_file(file));
    const bool converted = verdict == u8"正常終了\n";

    const test::RunResult r = test::run(program.path, {file.string()}, dir.path());

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, test::message(verdict) + (converted ? "" : test::message(u8"変換できませんでした\n")));
    for (const auto& [name, size] : program.outputs) {
        if (converted) {
            EXPECT_EQ(fs::file_size(dir / name), size) << name;
        } else {
            EXPECT_FALSE(fs::exists(dir / name)) << name;
        }
    }
}

class BmpSuite : public testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuite, Bmp2icn)
{
    check({BMP2ICN, {{"qel_sys2.icn", 32768}, {"qel_sys5.ic2", 1024}}, test::icon_verdict}, GetParam().path);
}

TEST_P(BmpSuite, Bmp2lgo)
{
    check({BMP2LGO, {{"qel_sys4.lgo", 15360}}, test::logo_verdict}, GetParam().path);
}

TEST(BmpSuiteFolder, HoldsTheThreeKinds)
{
    const std::vector<SuiteFile> files = suite_files();
    for (const char* kind : {"g", "q", "b"}) {
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const SuiteFile& f) {
            return f.path.parent_path().filename() == kind;
        })) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(suite_files()),
                         [](const testing::TestParamInfo<SuiteFile>& p) { return p.param.name(); });

}  // namespace
