// Both programs over every image of the public BMP test suite, each run in a
// fresh directory, against the table of bmpsuite.expected: the first message each
// program gives each file, then either every output complete at its exact size or,
// for a refusal, "変換できませんでした" and no output file at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path suite_dir = BMPSUITE_DIR;

struct SuiteFile {
    fs::path path;
    bool operator<(const SuiteFile& other) const { return path < other.path; }
    // As the table names it: the suite's folder and the file's name, as g/pal8.bmp.
    std::string relative() const { return path.lexically_relative(suite_dir).generic_string(); }
    // Test names: the folder and the file's stem, as g_pal8.
    std::string name() const
    {
        return test::identifier(path.parent_path().filename().string() + "_" + path.stem().string());
    }
};

void PrintTo(const SuiteFile& f, std::ostream* os)
{
    *os << f.name();
}

std::vector<SuiteFile> suite_files()
{
    std::vector<SuiteFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(suite_dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bmp") {
            files.push_back({entry.path()});
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The table: file and program to the first message, as UTF-8 without its line feed.
struct Table {
    std::map<std::pair<std::string, std::string>, std::string> first_message;
    std::vector<std::string> problems;  // lines that are not a row, and repeated rows
};

const Table& table()
{
    static const Table t = [] {
        Table read;
        std::ifstream in(BMPSUITE_EXPECTED);
        if (!in) {
            read.problems.push_back("cannot open " BMPSUITE_EXPECTED);
        }
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::istringstream fields(line);
            std::string file, program, message, extra;
            fields >> file >> program >> message;
            if (message.empty() || (fields >> extra) || (program != "bmp2icn" && program != "bmp2lgo")) {
                read.problems.push_back("line " + std::to_string(number) + " is not FILE PROGRAM MESSAGE: " + line);
            } else if (!read.first_message.emplace(std::pair{file, program}, message).second) {
                read.problems.push_back("line " + std::to_string(number) + " repeats a row: " + line);
            }
        }
        return read;
    }();
    return t;
}

struct Program {
    std::string name;
    std::string path;
    std::vector<test::HostFile> outputs;
};

const Program bmp2icn{"bmp2icn", BMP2ICN, {test::system_icon_file, test::boot_icon_file}};
const Program bmp2lgo{"bmp2lgo", BMP2LGO, {test::logo_file}};

void check(const Program& program, const SuiteFile& file)
{
    const auto row = table().first_message.find({file.relative(), program.name});
    if (row == table().first_message.end()) {
        FAIL() << "bmpsuite.expected has no row for " << file.relative() << " " << program.name;
    }
    const std::u8string first = std::u8string(row->second.begin(), row->second.end()) + u8"\n";
    const bool converted = first == texts::finished;

    test::TempDir dir;
    const test::RunResult r = test::run(program.path, {file.path.string()}, dir.path());

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, test::message(first) + (converted ? "" : test::message(texts::cannot_convert)))
        << "the table's first message: " << row->second;
    for (const test::HostFile& output : program.outputs) {
        if (converted) {
            EXPECT_TRUE(fs::is_regular_file(dir / output.name)) << output.name;
            EXPECT_EQ(fs::file_size(dir / output.name), output.size) << output.name;
        } else {
            EXPECT_FALSE(fs::exists(dir / output.name)) << output.name;
        }
    }
}

class BmpSuite : public testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuite, Bmp2icn)
{
    check(bmp2icn, GetParam());
}

TEST_P(BmpSuite, Bmp2lgo)
{
    check(bmp2lgo, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(suite_files()),
                         [](const testing::TestParamInfo<SuiteFile>& p) { return p.param.name(); });

TEST(BmpSuiteFolder, HoldsTheThreeKinds)
{
    const std::vector<SuiteFile> files = suite_files();
    for (const char* kind : {"g", "q", "b"}) {
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const SuiteFile& f) {
            return f.path.parent_path().filename() == kind;
        })) << kind;
    }
}

TEST(BmpSuiteTable, IsWellFormed)
{
    for (const std::string& problem : table().problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_FALSE(table().first_message.empty());
}

TEST(BmpSuiteTable, EveryRowNamesAFileOfTheSuite)
{
    for (const auto& [key, message] : table().first_message) {
        EXPECT_TRUE(fs::is_regular_file(suite_dir / key.first))
            << "bmpsuite.expected names " << key.first << " (" << key.second << "), which the suite does not hold";
    }
}

}  // namespace
