/*
 * Looks up the operation by name and runs it with one bundled call; an unknown name returns false
 * without running anything.
 */
#include "host/core/table_module.h"

#include "host/core/arguments.h"

namespace host {

bool TableModule::call(std::string_view operation, const nlohmann::json& args, const Caller& caller,
                       const HostHandle& handle, const CommandRequest::Reply& reply) {
    auto it = operations_.find(operation);
    if (it == operations_.end()) return false;
    it->second(OperationCall{operation_key(name_, operation), args, caller, handle, reply});
    return true;
}

}  // namespace host
