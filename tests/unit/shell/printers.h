// GoogleTest printers for the shell's records (and the host's, which the
// shell's tests compare too).
#pragma once

#include <ostream>

#include "shell/app_state.h"
#include "tests/unit/host/printers.h"

namespace shell {

inline void PrintTo(const AppState& state, std::ostream* os) {
    *os << "{vase " << state.vase_visible << ", stuffie " << state.stuffie_visible << ", card "
        << state.card_visible << "}";
}

}  // namespace shell
