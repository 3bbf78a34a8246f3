#include <gtest/gtest.h>

#include "shell/os_text.h"

namespace {

TEST(Utf8, ValidityAndRepairAgree) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string repaired;  // equal to `in` exactly when it is valid
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xB8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xB8"},  // é € 🌸
        {"\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}"},                                           // BOM is text
        {"a\xFF" "b", "a" + R + "b"},
        {"\xC0\xAF", R + R},                      // overlong
        {"\xE0\x80\xAF", R + R + R},              // overlong, three bytes
        {"\xED\xA0\x80", R + R + R},              // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},      // above U+10FFFF
        {"\xE2\x82", R},                          // cut short: one replacement
        {"\xF0\x9F\x8C" "x", R + "x"},            // maximal subpart, then the next byte
        {"\x80\x80", R + R},                      // stray continuations
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(shell::repair_utf8(c.in), c.repaired);
        EXPECT_EQ(shell::is_valid_utf8(c.in), c.in == c.repaired);
    }
}

TEST(OsErrorText, SystemMessageWithTheCode) {
    EXPECT_EQ(shell::os_error_text(2), "No such file or directory (os error 2)");
    EXPECT_EQ(shell::os_error_text(13), "Permission denied (os error 13)");
}

}  // namespace
