// Pieces of the file-system module's catalog: its definitions and its
// per-directory sets are generated from the 25 base directories.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "manifest/permission_table.h"

namespace manifest::fs_parts {

// A base directory's word and the directory variables it stands for.
struct BaseDirectory {
    std::string_view word;
    std::vector<std::string> variables;
};

// The 25 base directories in byte order of their words; "app" stands for the
// five app directories in their own order.
const std::vector<BaseDirectory>& base_directories();

// The 136 definitions, inserted in byte order of their identifiers.
void add_definitions(ModulePermissions& catalog);

// The 151 named sets, inserted in byte order of their identifiers.
void add_sets(ModulePermissions& catalog);

}  // namespace manifest::fs_parts
