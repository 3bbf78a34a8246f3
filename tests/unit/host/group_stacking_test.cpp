#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/core/group_stacking.h"

namespace host {
namespace {

// The screen in letters, bottom first: V, T and C are the program's windows
// (made in that order), lower-case letters other programs' windows.
std::vector<StackId> screen(const std::string& letters) { return {letters.begin(), letters.end()}; }
std::string letters(const std::vector<StackId>& stack) { return {stack.begin(), stack.end()}; }

using Layers = std::map<char, int>;
const Layers kAllAbove{{'V', 1}, {'T', 1}, {'C', 1}};

// The pieces on screen, in the order made, each with its layer.
std::vector<StackedPiece> pieces(const Layers& layers) {
    std::vector<StackedPiece> out;
    for (char piece : std::string("VTC"))
        if (layers.contains(piece)) out.push_back({static_cast<StackId>(piece), layers.at(piece)});
    return out;
}

bool is_piece(char c) { return c == 'V' || c == 'T' || c == 'C'; }

// A window manager: it takes each request in `form` as asked and then keeps
// every window in its layer (from `layers`; other windows are in the above
// layer, as the pieces are at first). In the other form it does what
// some window managers do: a raise is ignored, "below a sibling" sends the
// window to the bottom.
std::vector<StackId> answer(RestackForm takes, const Layers& layers, std::vector<StackId> stack,
                            const std::vector<Restack>& asked) {
    for (const Restack& request : asked) {
        const bool raise = request.below == 0;
        if (raise == (takes == RestackForm::raise)) {
            stack = apply_restacks(stack, {request});
        } else if (!raise) {
            stack.erase(std::find(stack.begin(), stack.end(), request.window));
            stack.insert(stack.begin(), request.window);
        }
        const auto layer = [&](StackId id) {
            const char c = static_cast<char>(id);
            return layers.contains(c) ? layers.at(c) : 1;
        };
        std::stable_sort(stack.begin(), stack.end(), [&](StackId a, StackId b) { return layer(a) < layer(b); });
    }
    return stack;
}

// Every piece stays in front of each other window that it was in front of,
// and the other windows keep their order among themselves.
void expect_pieces_only_move_up(const std::string& before, const std::string& after) {
    std::string others_before, others_after;
    std::copy_if(before.begin(), before.end(), std::back_inserter(others_before), [](char c) { return !is_piece(c); });
    std::copy_if(after.begin(), after.end(), std::back_inserter(others_after), [](char c) { return !is_piece(c); });
    EXPECT_EQ(others_after, others_before);
    for (char piece : before) {
        if (!is_piece(piece)) continue;
        for (char other : others_before) {
            if (before.find(piece) > before.find(other)) {
                EXPECT_GT(after.find(piece), after.find(other)) << piece << " went behind " << other;
            }
        }
    }
}

TEST(GroupStacking, GathersEachLayersPiecesInOrderAtTheOneThatCameForward) {
    struct Case {
        const char* what;
        std::string before;
        Layers layers;
        std::string after;
        std::string raised = "";  // where raising gives another order
    };
    const std::vector<Case> cases = {
        {"in order", "aVTCb", kAllAbove, "aVTCb"},
        {"another window raised over them", "VTCa", kAllAbove, "VTCa"},
        {"the card clicked over another window", "VTaC", kAllAbove, "aVTC"},
        {"the vase clicked over another window", "TCaV", kAllAbove, "aVTC"},
        {"the toy clicked over another window", "VCaT", kAllAbove, "aVTC"},
        {"the vase raised alone", "bTCV", kAllAbove, "bVTC"},
        {"the vase lowered", "VaTC", kAllAbove, "aVTC"},
        {"out of order with nothing between", "CTV", kAllAbove, "VTC"},
        {"another window between the vase and the toy", "VaTbC", kAllAbove, "abVTC"},
        {"the card in another layer", "CaVT", {{'V', 1}, {'T', 1}, {'C', 0}}, "CaVT"},
        {"the toy in another layer, the vase and card apart", "TaVzC", {{'V', 1}, {'T', 0}, {'C', 1}}, "TazVC"},
        {"the lower layer's pieces apart below the other",
         "VaCbT",
         {{'V', 0}, {'T', 1}, {'C', 0}, {'a', 0}, {'b', 0}},
         "aVCbT",
         "abVCT"},
        {"two pieces on screen", "VaC", {{'V', 1}, {'C', 1}}, "aVC"},
        {"one piece on screen", "aTb", {{'T', 1}}, "aTb"},
    };
    for (const RestackForm form : {RestackForm::below_sibling, RestackForm::raise}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (form == RestackForm::raise ? ", raised" : ", placed"));
            const std::vector<Restack> plan = plan_restack(screen(c.before), pieces(c.layers), form);
            const std::string after = letters(answer(form, c.layers, screen(c.before), plan));
            const std::string& expected = form == RestackForm::raise && !c.raised.empty() ? c.raised : c.after;
            EXPECT_EQ(after, expected);
            EXPECT_EQ(plan.empty(), c.before == expected);
            expect_pieces_only_move_up(c.before, after);
            for (const Restack& step : plan) EXPECT_EQ(step.below == 0, form == RestackForm::raise);
        }
    }
}

TEST(GroupStacking, PassesOverPiecesThatAreNotOnTheScreen) {
    // The toy is not among the screen's windows (not framed yet, say).
    for (const RestackForm form : {RestackForm::below_sibling, RestackForm::raise}) {
        const std::vector<Restack> plan = plan_restack(screen("CaV"), pieces(kAllAbove), form);
        EXPECT_EQ(letters(apply_restacks(screen("CaV"), plan)), "aVC");
    }
}

// The keeper against a window manager that answers with `wm`; it looks again
// after each answer, until it asks nothing more. Returns the rounds it asked.
template <class WindowManager>
int rounds_until_quiet(GroupStacking& keeper, std::vector<StackId>& stack, const std::vector<StackedPiece>& seen,
                       WindowManager wm) {
    int rounds = 0;
    for (; rounds < 100; ++rounds) {
        const std::vector<Restack> asked = keeper.next(stack, seen);
        if (asked.empty()) break;
        stack = wm(stack, asked);
    }
    return rounds;
}

TEST(GroupStacking, FindsTheFormTheWindowManagerTakesAndKeepsIt) {
    for (const RestackForm takes : {RestackForm::raise, RestackForm::below_sibling}) {
        SCOPED_TRACE(takes == RestackForm::raise ? "takes raises" : "takes below a sibling");
        const auto wm = [takes](const std::vector<StackId>& s, const std::vector<Restack>& asked) {
            return answer(takes, kAllAbove, s, asked);
        };
        GroupStacking keeper;
        std::vector<StackId> stack = screen("VTaC");
        EXPECT_EQ(rounds_until_quiet(keeper, stack, pieces(kAllAbove), wm), takes == RestackForm::raise ? 1 : 2);
        EXPECT_EQ(letters(stack), "aVTC");
        EXPECT_EQ(keeper.form(), takes);
        // The same click later is mended again, in one round.
        stack = screen("TCaV");
        EXPECT_EQ(rounds_until_quiet(keeper, stack, pieces(kAllAbove), wm), 1);
        EXPECT_EQ(letters(stack), "aVTC");
    }
}

TEST(GroupStacking, StopsAskingWhereTheWindowManagerRefusesBothForms) {
    GroupStacking keeper;
    std::vector<StackId> stack = screen("VTaC");
    const auto refuse = [](const std::vector<StackId>& s, const std::vector<Restack>&) { return s; };
    EXPECT_EQ(rounds_until_quiet(keeper, stack, pieces(kAllAbove), refuse), 2);
    EXPECT_EQ(rounds_until_quiet(keeper, stack, pieces(kAllAbove), refuse), 0);
    // Anything else that changes the screen is a new picture.
    stack = screen("VaTC");
    EXPECT_EQ(rounds_until_quiet(keeper, stack, pieces(kAllAbove), refuse), 2);
}

TEST(GroupStacking, ComesToRestWhenALayerIsNotWhatItBelieves) {
    // The user moved the card to the normal layer, and the keeper has not
    // heard yet.
    const Layers real{{'V', 1}, {'T', 1}, {'C', 0}, {'a', 0}, {'b', 0}};
    for (const RestackForm takes : {RestackForm::raise, RestackForm::below_sibling}) {
        const auto wm = [&](const std::vector<StackId>& s, const std::vector<Restack>& asked) {
            return answer(takes, real, s, asked);
        };
        GroupStacking keeper;
        std::vector<StackId> stack = screen("aCbVzT");
        EXPECT_LE(rounds_until_quiet(keeper, stack, pieces(kAllAbove), wm), 8);
        // Once it hears, the vase and the toy are together and the card is
        // left in its layer.
        rounds_until_quiet(keeper, stack, pieces({{'V', 1}, {'T', 1}, {'C', 0}}), wm);
        const std::string now = letters(stack);
        EXPECT_NE(now.find("VT"), std::string::npos) << now;
        EXPECT_LT(now.find('C'), now.find('z')) << now;
    }
}

TEST(GroupStacking, StopsWhenTheWindowManagerAnswersInTurnsWithOtherOrders) {
    // Each answer puts the vase back on top: the same few pictures come round.
    GroupStacking keeper;
    std::vector<StackId> stack = screen("TaCV");
    const auto vase_on_top = [](const std::vector<StackId>& s, const std::vector<Restack>& asked) {
        std::vector<StackId> next = apply_restacks(s, asked);
        next.erase(std::find(next.begin(), next.end(), 'V'));
        next.push_back('V');
        return next;
    };
    EXPECT_LE(rounds_until_quiet(keeper, stack, pieces(kAllAbove), vase_on_top), 4);
}

}  // namespace
}  // namespace host
