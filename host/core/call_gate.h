// Routes every call that a page sends through the bridge: host operations
// ("plugin:<module>|<operation>") are checked against the permission table and
// handed to their module; other names go to the program's command handler.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "manifest/permission_table.h"

namespace host {

class CallGate {
public:
    // `modules` are the host's core modules and the registered ones, keyed by
    // their name().
    CallGate(manifest::PermissionTable table, std::vector<std::unique_ptr<Module>> modules,
             CommandHandler command_handler, HostHandle handle);

    // Runs the call and answers it exactly once through `reply`, possibly
    // later and on another thread. `caller` is taken from the web view the
    // message came on, never from the message.
    void route(const Caller& caller, const std::string& cmd, const nlohmann::json& args,
               CommandRequest::Reply reply);

    // Called once the event loop is ready, before the program's set-up hook.
    void setup_modules();

private:
    mutable std::mutex table_mutex_;
    manifest::PermissionTable table_;
    std::map<std::string, std::unique_ptr<Module>, std::less<>> modules_;
    CommandHandler command_handler_;
    HostHandle handle_;
};

}  // namespace host
