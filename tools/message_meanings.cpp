// message_meanings: prints every message the four programs can print, one a line, as
// its UTF-8 text without the final line feed, a tab, and its English meaning.  The
// demo glosses the programs' output with it.
#include <cstdio>
#include <span>
#include <string_view>

#include "cli/messages.hpp"
#include "icon/bmp2icn_messages.hpp"
#include "icon/icn2bmp_messages.hpp"
#include "logo/bmp2lgo_messages.hpp"
#include "logo/lgo2bmp_messages.hpp"

namespace {

void put(std::span<const text::Message* const> messages)
{
    for (const text::Message* message : messages) {
        std::u8string_view utf8 = message->utf8;
        if (utf8.ends_with(u8'\n')) {
            utf8.remove_suffix(1);
        }
        std::printf("%.*s\t%.*s\n", static_cast<int>(utf8.size()), reinterpret_cast<const char*>(utf8.data()),
                    static_cast<int>(message->english.size()), message->english.data());
    }
}

}  // namespace

int main()
{
    put(icon::msg::vocabulary);
    put(icn2bmp::msg::vocabulary);
    put(logo::msg::vocabulary);
    put(lgo2bmp::msg::vocabulary);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
