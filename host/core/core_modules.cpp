#include "host/core/core_modules.h"

#include "host/core/table_module.h"

namespace host {

std::unique_ptr<Module> closed_module(std::string name) {
    return std::make_unique<TableModule>(std::move(name), OperationTable{});
}

std::vector<std::unique_ptr<Module>> core_modules() {
    std::vector<std::unique_ptr<Module>> modules;
    modules.push_back(event_module());
    modules.push_back(app_module());
    modules.push_back(window_module());
    modules.push_back(webview_module());
    // Menus, trays, images and resource handles stay with the program's
    // native side; pages get none of them.
    modules.push_back(closed_module("menu"));
    modules.push_back(closed_module("tray"));
    modules.push_back(closed_module("image"));
    modules.push_back(path_module());
    modules.push_back(closed_module("resources"));
    return modules;
}

}  // namespace host
