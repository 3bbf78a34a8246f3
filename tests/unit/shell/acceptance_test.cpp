#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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
TEST(Acceptance, EachWindowDrawsWhatThePagesTableSays) {
    const json table = acceptance_table();
    ASSERT_GE(table.at("cases").size(), 50u);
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

}  // namespace
