// The dialog module: the program's native file dialogs. Pages get none of
// them; the service is the backend's, put into the state store before the
// modules are set up.
#include "host/core/call_errors.h"
#include "host/core/table_module.h"
#include "host/fatal.h"

namespace host {

std::unique_ptr<Module> dialog_module() {
    OperationTable ops;
    for (const char* name : {"ask", "confirm", "message", "open", "save"})
        ops[name] = [](const OperationCall& call) { call.fail(call_errors::not_available_to_pages(call.key)); };
    return std::make_unique<TableModule>("dialog", std::move(ops), [](const HostHandle& handle) {
        if (!handle.platform().state().try_get<DialogService>())
            fatal("the dialog module found no dialog service; the backend must provide one before set-up");
    });
}

}  // namespace host
