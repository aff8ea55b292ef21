// What the GoogleTest suites share beside support.hpp: cases of parameterised tests
// shown by their names, the fixture of a program run in a folder of its own, and the
// state of a directory before and after a run.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support.hpp"

namespace test {

// A case that carries a name prints as it in failure reports and in the names
// ctest lists; a test file's namespace takes it in with `using test::PrintTo;`.
template <typename Case>
requires requires(const Case& c)
{
    std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The text with every character that is not a letter or a digit made '_', as a
// test's name must be.
inline std::string identifier(std::string text)
{
    for (char& c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return text;
}

// The test name of a case that carries one, for INSTANTIATE_TEST_SUITE_P.
inline constexpr auto case_name = [](const auto& info) { return identifier(std::string(info.param.name)); };

// A test in a fresh folder, removed with all it holds after the test, and the runs
// of one program there.
class InFolder : public testing::Test {
protected:
    explicit InFolder(std::string program) : program_(std::move(program)) {}
    RunResult run(const std::vector<std::string>& args) const { return test::run(program_, args, dir.path()); }
    RunResult run(const std::vector<std::string>& args, const RunLimits& limits) const
    {
        return test::run(program_, args, dir.path(), limits);
    }

    TempDir dir;

private:
    std::string program_;
};

// A run's directory made ready by `arrange`, and everything the run must print.
struct Arranged {
    std::string name;
    void (*arrange)(const TempDir&);
    std::string messages;
};

// Every entry of a directory by name: a file's bytes, nothing for anything else.
using Listing = std::map<std::string, std::optional<Bytes>>;

inline Listing listing(const std::filesystem::path& dir)
{
    Listing entries;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir)) {
        entries[e.path().filename().string()] =
            e.is_regular_file() ? std::optional<Bytes>(read_file(e.path())) : std::nullopt;
    }
    return entries;
}

inline std::vector<std::string> names(const Listing& entries)
{
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.first);
    }
    return out;
}

// The directory holds what it held before, name by name, so that a failure names the file.
inline void expect_unchanged(const std::filesystem::path& dir, const Listing& before)
{
    const Listing after = listing(dir);
    ASSERT_EQ(names(after), names(before));
    for (const auto& [name, bytes] : before) {
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
}

}  // namespace test
