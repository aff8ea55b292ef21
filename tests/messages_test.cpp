// The programs' message tables: every distinct text, once, its two forms against
// each other through iconv both ways, so that a wrong byte in an escape is caught,
// and so is a UTF-8 character that a Shift-JIS console would show as another one;
// and no text spelled out twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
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

// Every message of the four tables, each distinct one once.
std::vector<const Message*> distinct_messages()
{
    std::vector<const Message*> all;
    const auto add = [&](const auto& vocabulary) {
        for (const Message* m : vocabulary) {
            if (std::find(all.begin(), all.end(), m) == all.end()) {
                all.push_back(m);
            }
        }
    };
    add(icon::msg::vocabulary);
    add(logo::msg::vocabulary);
    add(icn2bmp::msg::vocabulary);
    add(lgo2bmp::msg::vocabulary);
    return all;
}

struct Entry {
    const Message* message;
};

void PrintTo(const Entry& e, std::ostream* os)
{
    *os << e.message->english;
}

class MessageText : public testing::TestWithParam<Entry> {};

TEST_P(MessageText, ShiftJisBytesAreItsText)
{
    const Message& m = *GetParam().message;
    EXPECT_EQ(std::string(m.sjis), test::sjis(m.utf8));
    EXPECT_TRUE(test::utf8_of_sjis(m.sjis) == m.utf8);
    EXPECT_EQ(m.sjis.back(), '\n');
    EXPECT_FALSE(m.english.empty());
}

INSTANTIATE_TEST_SUITE_P(Tables, MessageText, testing::ValuesIn([] {
                             std::vector<Entry> entries;
                             for (const Message* m : distinct_messages()) {
                                 entries.push_back({m});
                             }
                             return entries;
                         }()),
                         [](const testing::TestParamInfo<Entry>& p) {
                             return test::identifier(std::string(p.param.message->english));
                         });

TEST(MessageTables, NoTextIsSpelledOutTwice)
{
    std::set<std::u8string_view> texts;
    std::set<std::string_view> meanings;
    for (const Message* m : distinct_messages()) {
        EXPECT_TRUE(texts.insert(m->utf8).second) << m->english;
        EXPECT_TRUE(meanings.insert(m->english).second) << m->english;
    }
}

// The Windows build's tests convert the texts with code page 932, which gives other
// bytes than Shift-JIS for these characters alone (among them '\' and '~', which are
// the yen sign and the overline in Shift-JIS); with none of them in any text, both
// builds check the very same bytes.
TEST(MessageTables, NoCharacterWhereCodePage932AndShiftJisDiffer)
{
    const std::u8string_view differing[] = {u8"\\", u8"~", u8"¥",  u8"‾", u8"〜", u8"～", u8"‖",  u8"∥", u8"−",
                                            u8"－", u8"¢", u8"￠", u8"£", u8"￡", u8"¬",  u8"￢", u8"—", u8"―"};
    for (const Message* m : distinct_messages()) {
        for (const std::u8string_view c : differing) {
            EXPECT_EQ(m->utf8.find(c), std::u8string_view::npos) << m->english;
        }
    }
}

TEST(MessageTables, EachTableListsEachMessageOnce)
{
    const auto once = [](const auto& vocabulary) {
        std::set<const Message*> seen(vocabulary.begin(), vocabulary.end());
        return seen.size() == vocabulary.size();
    };
    EXPECT_TRUE(once(icon::msg::vocabulary));
    EXPECT_TRUE(once(logo::msg::vocabulary));
    EXPECT_TRUE(once(icn2bmp::msg::vocabulary));
    EXPECT_TRUE(once(lgo2bmp::msg::vocabulary));
}

}  // namespace
