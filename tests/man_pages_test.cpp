// The manual pages list every message of their program, each with its meaning in
// English: rendered for a UTF-8 terminal, the Japanese text with the meaning on the
// line below; rendered in ASCII, as `LANG=C man` shows a page, the meaning alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "icon/bmp2icn_messages.hpp"
#include "icon/icn2bmp_messages.hpp"
#include "logo/bmp2lgo_messages.hpp"
#include "logo/lgo2bmp_messages.hpp"
#include "tests/cases.hpp"
#include "tests/support.hpp"

namespace {

using text::Message;

struct Page {
    std::string name;
    std::vector<const Message*> vocabulary;
};

template <typename Vocabulary>
Page page(std::string name, const Vocabulary& vocabulary)
{
    return {std::move(name), {vocabulary.begin(), vocabulary.end()}};
}

const std::vector<Page> pages{page("bmp2icn", icon::msg::vocabulary), page("bmp2lgo", logo::msg::vocabulary),
                              page("icn2bmp", icn2bmp::msg::vocabulary), page("lgo2bmp", lgo2bmp::msg::vocabulary)};

std::string source(const Page& p)
{
    return std::string(MAN_DIR) + "/" + p.name + ".1";
}

// The page as groff renders it for `device`, in lines so long that no tag wraps,
// each line without its indentation.  Hyphens and minus signs, which some systems
// render as their own characters, are plain '-'.
std::vector<std::string> rendered(const Page& p, const std::string& device)
{
    const test::TempDir dir;
    const test::RunResult r = test::run(GROFF, {"-man", "-T" + device, "-rLL=300n", "-P-cbou", source(p)}, dir.path());
    EXPECT_EQ(r.status, 0);
    std::string text = r.output;
    for (const std::string dash : {"\u2010", "\u2212"}) {
        for (std::size_t at; (at = text.find(dash)) != std::string::npos;) {
            text.replace(at, dash.size(), "-");
        }
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(' ');
        lines.push_back(first == std::string::npos ? "" : line.substr(first));
    }
    return lines;
}

std::string without_line_feed(std::u8string_view utf8)
{
    return {utf8.begin(), utf8.end() - 1};
}

using test::PrintTo;

class ManualPage : public testing::TestWithParam<Page> {};

TEST_P(ManualPage, ShowsEachMessageWithItsMeaningOnAUtf8Terminal)
{
    const std::vector<std::string> lines = rendered(GetParam(), "utf8");
    for (const Message* m : GetParam().vocabulary) {
        const auto text = std::find(lines.begin(), lines.end(), without_line_feed(m->utf8));
        ASSERT_NE(text, lines.end()) << m->english;
        ASSERT_NE(text + 1, lines.end()) << m->english;
        EXPECT_EQ(text[1], "(" + std::string(m->english) + ")");
    }
}

TEST_P(ManualPage, ShowsEachMeaningInAsciiAlone)
{
    const std::vector<std::string> lines = rendered(GetParam(), "ascii");
    for (const Message* m : GetParam().vocabulary) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), "(" + std::string(m->english) + ")"), lines.end())
            << m->english;
    }
}

// No entry for a message the program does not print.
TEST_P(ManualPage, ListsNoOtherMessage)
{
    const std::string page = [&] {
        const test::Bytes bytes = test::read_file(source(GetParam()));
        return std::string(bytes.begin(), bytes.end());
    }();
    std::size_t entries = 0;
    for (std::size_t at = 0; (at = page.find("\n.MSG ", at)) != std::string::npos; ++at) {
        ++entries;
    }
    EXPECT_EQ(entries, GetParam().vocabulary.size());
}

// The page's title line names the version the programs print, project(VERSION).
TEST_P(ManualPage, NamesTheProjectsVersion)
{
    const test::Bytes bytes = test::read_file(source(GetParam()));
    const std::string page(bytes.begin(), bytes.end());
    const std::size_t title = page.find("\n.TH ");
    ASSERT_NE(title, std::string::npos);
    const std::string line = page.substr(title + 1, page.find('\n', title + 1) - title - 1);
    EXPECT_NE(line.find("\"startup-graphics " PROJECT_VERSION "\""), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPage, testing::ValuesIn(pages), test::case_name);

}  // namespace
