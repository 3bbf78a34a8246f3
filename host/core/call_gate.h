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

#include "host/core/worker_pool.h"
#include "host/host.h"
#include "manifest/permission_table.h"

namespace host {

// In the running program the gate lives until the process ends: the
// platform owns it and its handle points back at the platform (as the tray's
// handlers do), and the process ends through exit, not by tearing them down.
class CallGate {
public:
    // `modules` are the host's core modules and the registered ones, keyed by
    // their name(); two modules of one name are fatal.
    CallGate(manifest::PermissionTable table, std::vector<std::unique_ptr<Module>> modules,
             CommandHandler command_handler, HostHandle handle);
    // Waits for the program's commands that are still running (tests build
    // and drop gates of their own).
    ~CallGate();

    // Runs the call and answers it exactly once through `reply`, possibly
    // later and on another thread. `caller` is taken from the web view the
    // message came on, never from the message.
    //
    // Module calls run here, on the calling thread (the event loop), with
    // `caller.scope` filled from the table; the program's commands run on a
    // worker thread, so `reply` must be safe to call from any thread.
    void route(const Caller& caller, const std::string& cmd, const nlohmann::json& args,
               CommandRequest::Reply reply);

    // Called once the event loop is ready, before the program's set-up hook;
    // runs each module's setup in the order the modules were given.
    void setup_modules();

private:
    void route_to_module(Caller caller, const std::string& key, const nlohmann::json& args,
                         CommandRequest::Reply reply);
    void route_to_program(const Caller& caller, const std::string& name, const nlohmann::json& args,
                          CommandRequest::Reply reply);

    mutable std::mutex table_mutex_;
    manifest::PermissionTable table_;
    std::map<std::string, std::unique_ptr<Module>, std::less<>> modules_;
    std::vector<Module*> setup_order_;
    std::shared_ptr<const CommandHandler> command_handler_;
    HostHandle handle_;
    WorkerPool workers_;  // last: joined before everything above goes
};

}  // namespace host
