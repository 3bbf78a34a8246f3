/*
 * Gathers every module's catalog under its key. Core catalogs are moved in first, so the later
 * assignments replace any same-keyed entry, such as core:window.
 */
#include "manifest/catalogs/catalogs.h"

namespace manifest {

ModuleCatalogs build_module_catalogs() {
    ModuleCatalogs catalogs;
    for (auto& [key, catalog] : core_catalogs()) catalogs[key] = std::move(catalog);
    catalogs["core:window"] = window_catalog();
    catalogs["dialog"] = dialog_catalog();
    catalogs["fs"] = fs_catalog();
    catalogs["shell"] = shell_catalog();
    return catalogs;
}

}  // namespace manifest
