#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <optional>
#include <string>

#include "shell/acceptance.h"

namespace {

using nlohmann::json;

// The table that the page tests read too (tests/page/drawing.test.mjs).
json acceptance_table() {
    std::ifstream in(ACCEPTANCE_TABLE);
    return json::parse(in);
}

std::string text_of(const json& c) {
    if (c.contains("text")) return c.at("text").get<std::string>();
    std::string text;
    for (const json& part : c.at("parts")) {
        for (int i = 0; i < part.at(1).get<int>(); ++i) text += part.at(0).get<std::string>();
    }
    return text;
}

// What the page of each window makes of every text in the table: each draws
// it or keeps its scene exactly as the table says. "other" is a page whose
// type names none of the three pieces.
void expect_the_pages_answers(const json& table) {
    for (const json& c : table.at("cases")) {
        const std::string text = text_of(c);
        SCOPED_TRACE(c.at("name").get<std::string>() + ": " + text.substr(0, 120));
        const std::optional<json> data = shell::parse_arrangement(text);
        const json& refused_by = c.at("refused_by");
        for (const char* window : {"vase", "stuffie", "card", "other"}) {
            SCOPED_TRACE(window);
            const bool refused = std::find(refused_by.begin(), refused_by.end(), window) != refused_by.end();
            const char* piece = std::string_view(window) == "other" ? "Vase" : window;
            EXPECT_EQ(data.has_value() && shell::piece_accepts(piece, *data), !refused);
        }
    }
}

TEST(Acceptance, EachWindowDrawsWhatThePagesTableSays) {
    const json table = acceptance_table();
    ASSERT_GE(table.at("cases").size(), 50u);
    expect_the_pages_answers(table);
}

// Sets LC_NUMERIC for as long as it lives; the one before comes back however
// the test ends.
class NumericLocale {
public:
    explicit NumericLocale(const char* name) : before_(std::setlocale(LC_NUMERIC, nullptr)) {
        set_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, before_.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool set() const { return set_; }

private:
    std::string before_;
    bool set_ = false;
};

// The toolkit takes the process's locale from the environment, where the
// decimal point may be a comma; the pages read numbers the same everywhere.
TEST(Acceptance, TheTableHoldsUnderACommaDecimalLocale) {
    const json table = acceptance_table();
    const NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.set()) << "the locale de_DE.UTF-8 is missing; Debian's package locales-all provides it "
                                 "(scripts/install-deps.sh --test installs it)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    expect_the_pages_answers(table);
}

}  // namespace
