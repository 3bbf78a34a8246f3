// The app module: who the application is.
#include "host/core/app_info.h"
#include "host/core/call_errors.h"
#include "host/core/core_modules.h"
#include "host/core/table_module.h"

namespace host {

namespace {

Operation info_field(std::string AppInfo::*field) {
    return [field](const OperationCall& call) {
        auto info = call.handle.platform().state().try_get<AppInfo>();
        if (!info) {
            call.fail(call_errors::failed(call.key, "the host holds no application information"));
            return;
        }
        call.ok((*info).*field);
    };
}

}  // namespace

std::unique_ptr<Module> app_module() {
    OperationTable ops;
    ops["name"] = info_field(&AppInfo::name);
    ops["version"] = info_field(&AppInfo::version);
    ops["identifier"] = info_field(&AppInfo::identifier);
    ops["runtime_version"] = info_field(&AppInfo::runtime_version);
    ops["bundle_type"] = info_field(&AppInfo::bundle_type);
    // The host sends no application-level events, so a listener is accepted
    // and never called.
    ops["register_listener"] = [](const OperationCall& call) { call.ok(nullptr); };
    ops["remove_listener"] = [](const OperationCall& call) { call.ok(nullptr); };
    return std::make_unique<TableModule>("app", std::move(ops));
}

}  // namespace host
