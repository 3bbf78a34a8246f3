/*
 * Builds the dialog and shell catalogs through the pair rule: each operation gets allow- and deny-
 * definitions, and each default set keeps its members in listed order.
 */
#include "manifest/catalogs/catalogs.h"

namespace manifest {

namespace {

constexpr std::string_view kDialogOperations[] = {"ask", "confirm", "message", "open", "save"};
constexpr std::string_view kDialogDefault[] = {"allow-ask", "allow-confirm", "allow-message",
                                               "allow-save", "allow-open"};

constexpr std::string_view kShellOperations[] = {"execute", "kill", "open", "spawn",
                                                 "stdin_write"};
// The shell default admits open alone; execute, kill, spawn and stdin_write stay defined but
// outside it.
constexpr std::string_view kShellDefault[] = {"allow-open"};

}  // namespace

ModulePermissions dialog_catalog() { return pair_rule_catalog(kDialogOperations, kDialogDefault); }

ModulePermissions shell_catalog() { return pair_rule_catalog(kShellOperations, kShellDefault); }

}  // namespace manifest
