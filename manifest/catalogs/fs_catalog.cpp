/*
 * Assembles the fs catalog: a three-member default set, then the generated definitions and
 * per-directory named sets, including the deny-default set that the default refers to.
 */
#include "manifest/catalogs/catalogs.h"
#include "manifest/catalogs/fs_parts.h"

namespace manifest {

namespace {

constexpr std::string_view kFsDefault[] = {"create-app-specific-dirs",
                                           "read-app-specific-dirs-recursive", "deny-default"};

}  // namespace

ModulePermissions fs_catalog() {
    ModulePermissions catalog;
    catalog.default_set = make_set("default", kFsDefault);
    fs_parts::add_definitions(catalog);
    fs_parts::add_sets(catalog);
    return catalog;
}

}  // namespace manifest
