/*
 * Plans window-manager requests that bring each layer's windows into one run, in the order they
 * were made, and replays those requests on a copy of the stack. plan_restack groups pieces by
 * layer, gets candidate steps from gather and keeps only the steps that change the simulated
 * stack, so each step sees the effect of the ones before it. GroupStacking::next adds a bounded
 * memory of the pictures it has already asked from, and moves to the other form once when the
 * current one repeats.
 */
#include "host/core/group_stacking.h"

#include <algorithm>
#include <map>

namespace host {

namespace {

// Gives stack.size() for an absent id; plan_restack uses this to skip missing pieces, and
// directly_below is then never true for a missing lower piece.
std::ptrdiff_t position(const std::vector<StackId>& stack, StackId id) {
    return std::find(stack.begin(), stack.end(), id) - stack.begin();
}

bool directly_below(const std::vector<StackId>& stack, StackId lower, StackId upper) {
    return position(stack, lower) + 1 == position(stack, upper);
}

// The window is erased before its target is looked up, so the index found is valid in the
// shortened stack. A `below` of 0, or one not in the stack, puts the window at the end, which is
// the top because the stack is listed bottom first.
void apply(std::vector<StackId>& stack, const Restack& restack) {
    const auto window = std::find(stack.begin(), stack.end(), restack.window);
    if (window == stack.end() || restack.window == restack.below) return;
    stack.erase(window);
    stack.insert(restack.below ? std::find(stack.begin(), stack.end(), restack.below) : stack.end(), restack.window);
}

// Whether `group` stands in `stack` one directly above the other, in order.
bool together_in_order(const std::vector<StackId>& stack, const std::vector<StackId>& group) {
    for (std::size_t i = 1; i < group.size(); ++i)
        if (!directly_below(stack, group[i - 1], group[i])) return false;
    return true;
}

// The requests that gather `group` in `stack`, in `form`, before those that
// change nothing are left out.
std::vector<Restack> gather(const std::vector<StackId>& stack, const std::vector<StackId>& group, RestackForm form) {
    std::vector<Restack> steps;
    if (form == RestackForm::raise) {
        for (StackId piece : group) steps.push_back({piece, 0});
        return steps;
    }
    // highest is the piece that stands topmost in the stack. For stack [A,x,B] and group [B,A],
    // highest is B, so A first goes below B, giving [x,A,B], and then B goes below A, giving
    // [x,B,A].
    const StackId highest = *std::max_element(group.begin(), group.end(), [&](StackId a, StackId b) {
        return position(stack, a) < position(stack, b);
    });
    // The last piece takes the highest one's place first, so that from there
    // each piece can be put just below the one made after it.
    if (group.back() != highest) steps.push_back({group.back(), highest});
    // Walks i from size-2 down to 0, so each piece is placed below its successor, which is already
    // in place.
    for (std::size_t i = group.size() - 1; i-- > 0;) steps.push_back({group[i], group[i + 1]});
    return steps;
}

}  // namespace

std::vector<Restack> plan_restack(const std::vector<StackId>& stack, const std::vector<StackedPiece>& pieces,
                                  RestackForm form) {
    // std::map visits the layers in ascending order.
    std::map<int, std::vector<StackId>> groups;  // by layer, each in the order made
    for (const StackedPiece& piece : pieces)
        if (position(stack, piece.frame) < static_cast<std::ptrdiff_t>(stack.size()))
            groups[piece.layer].push_back(piece.frame);

    std::vector<StackId> after = stack;
    std::vector<Restack> plan;
    for (const auto& [layer, group] : groups) {
        // A single piece, or a group that is already contiguous and in order, needs no request.
        if (group.size() < 2 || together_in_order(after, group)) continue;
        for (const Restack& step : gather(after, group, form)) {
            std::vector<StackId> next = after;
            apply(next, step);
            // Steps that would change nothing are dropped, such as raising a piece that is already
            // on top.
            if (next == after) continue;
            after = std::move(next);
            plan.push_back(step);
        }
    }
    return plan;
}

std::vector<StackId> apply_restacks(std::vector<StackId> stack, const std::vector<Restack>& restacks) {
    for (const Restack& restack : restacks) apply(stack, restack);
    return stack;
}

bool GroupStacking::asked(const Picture& picture) const {
    return std::find(asked_.begin(), asked_.end(), picture) != asked_.end();
}

std::vector<Restack> GroupStacking::next(const std::vector<StackId>& stack, const std::vector<StackedPiece>& pieces) {
    std::vector<Restack> plan = plan_restack(stack, pieces, form_);
    // Once every group is in order the memory is cleared, so later disorder is asked about again.
    if (plan.empty()) {
        asked_.clear();
        return plan;
    }
    // Tries the current form first and then the other form once.
    for (const RestackForm form : {form_, form_ == RestackForm::raise ? RestackForm::below_sibling : RestackForm::raise}) {
        Picture now{stack, pieces, form};
        if (asked(now)) continue;
        asked_.push_back(std::move(now));
        if (asked_.size() > kRemembered) asked_.pop_front();
        if (form != form_) {
            form_ = form;
            plan = plan_restack(stack, pieces, form);
        }
        return plan;
    }
    // This picture was already asked from in both forms, so nothing more is asked.
    return {};
}

}  // namespace host
