// How the program's windows are kept together, in the order they were made,
// among the other windows of a screen. Knows nothing of the windowing
// system: windows are plain ids, and the answer is a list of requests to a
// window manager.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace host {

using StackId = unsigned long;

// One of the program's windows as the screen holds it.
struct StackedPiece {
    StackId frame = 0;  // the top-level window that holds it (its frame)
    int layer = 0;      // the window manager's layer: -1 below, 0 normal, 1 above
    bool operator==(const StackedPiece&) const = default;
};

// Window managers take restack requests in two ways: some put a window
// exactly below a sibling and ignore a plain raise, others take only a raise
// (to the top of the window's layer) and answer "below a sibling" by sending
// the window to the bottom.
enum class RestackForm { raise, below_sibling };

// One request: `window` goes directly below `below`, or with `below` 0 to
// the top of its layer.
struct Restack {
    StackId window = 0;
    StackId below = 0;
    bool operator==(const Restack&) const = default;
};

// What to ask for, in `form`, so that `pieces` (the program's windows on
// screen, in the order they were made) stand together and in that order in
// `stack` (the screen's top-level windows, bottom first). Pieces of one
// layer form a group; a window manager keeps layers apart, so nothing is
// asked across them. A group that is out of order, or has another window
// between its pieces, gathers at its highest piece, the one that came
// forward: raised in order to the top, or placed each just below the next
// one made, the last taking the highest one's place, so that a piece only
// ever moves up past other windows. Empty when every group is in order.
// Pieces missing from `stack` are passed over.
std::vector<Restack> plan_restack(const std::vector<StackId>& stack, const std::vector<StackedPiece>& pieces,
                                  RestackForm form);

// `stack` after `restacks`, each taken as asked.
std::vector<StackId> apply_restacks(std::vector<StackId> stack, const std::vector<Restack>& restacks);

// Decides when and how to ask. It asks only when a group is out of order,
// and never twice from the same picture of the screen in the same form
// until the pieces have been in order again: a window manager that did not
// take a request leaves a picture that was already asked from, and the other
// form is tried once from there (and kept if it works); where neither works
// the asking stops instead of going round. Anything else that changes the
// screen makes a new picture, which is asked from again.
class GroupStacking {
public:
    // How many pictures are remembered at most; older ones are forgotten.
    static constexpr std::size_t kRemembered = 16;

    // The requests to send now for the screen as it is; empty when it is in
    // order or was asked from before in every form.
    std::vector<Restack> next(const std::vector<StackId>& stack, const std::vector<StackedPiece>& pieces);

    // The form the requests are made in.
    RestackForm form() const { return form_; }

private:
    struct Picture {
        std::vector<StackId> stack;
        std::vector<StackedPiece> pieces;
        RestackForm form;
        bool operator==(const Picture&) const = default;
    };
    bool asked(const Picture& picture) const;
    std::deque<Picture> asked_;
    RestackForm form_ = RestackForm::raise;
};

}  // namespace host
