// Replacing a file at the moment the code under test opens it: this test
// binary's open() puts `replacement` over `path` (a rename) just before the
// first open of `path` after swap_on_open, then opens as asked.
#pragma once

#include <string>

namespace shell_test {

void swap_on_open(const std::string& path, const std::string& replacement);

// Whether the swap asked for last has happened.
bool swapped_on_open();

}  // namespace shell_test
