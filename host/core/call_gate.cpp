/*
 * Decides for each page call whether it may run and where it goes. route first wraps the reply so
 * that only its first answer reaches the page. Then, under the table mutex, it admits the call
 * and, for host operations, collects allow and deny rules from the granted operation scopes and
 * the module's global scope. Host operations run on the calling thread through the module named
 * before the '|'. Other names are posted to a worker pool that runs the program's handler, and the
 * modules are kept by name plus in the order given for setup.
 */
#include "host/core/call_gate.h"

#include <atomic>
#include <exception>
#include <string_view>

#include "host/core/call_errors.h"
#include "host/fatal.h"

namespace host {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::size_t kCommandThreads = 2;

// A reply that passes on only its first answer.
CommandRequest::Reply answer_once(CommandRequest::Reply reply) {
    // The flag is shared by every copy of the returned function, so copies held by a module and by
    // a worker still answer at most once; exchange makes the test and the set one atomic step
    // across threads.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    return [reply = std::move(reply), answered](bool ok, nlohmann::json value) {
        if (!answered->exchange(true)) reply(ok, std::move(value));
    };
}

manifest::Origin origin_of(const Caller& caller) {
    // Local pages are matched by kind alone; remote ones carry their URL for the table's origin
    // rules.
    if (caller.local) return {manifest::Origin::Kind::local, {}};
    return {manifest::Origin::Kind::remote, caller.url};
}

void append_rules(Caller::Scope& scope, const manifest::ScopeRules& rules) {
    // Either list may be absent; present ones are appended, so rules from several grants and from
    // the global scope add up rather than replace each other.
    if (rules.allow) scope.allow.insert(scope.allow.end(), rules.allow->begin(), rules.allow->end());
    if (rules.deny) scope.deny.insert(scope.deny.end(), rules.deny->begin(), rules.deny->end());
}

}  // namespace

CallGate::CallGate(manifest::PermissionTable table, std::vector<std::unique_ptr<Module>> modules,
                   CommandHandler command_handler, HostHandle handle)
    : table_(std::move(table)),
      command_handler_(command_handler
                           ? std::make_shared<const CommandHandler>(std::move(command_handler))
                           : nullptr),
      handle_(std::move(handle)),
      workers_(kCommandThreads) {
    for (auto& module : modules) {
        if (!module) fatal("a host module given to the call gate is empty");
        std::string name(module->name());
        // The raw pointer is taken before the unique_ptr is moved into the map, which leaves
        // `module` empty.
        Module* raw = module.get();
        // emplace fails on a repeated name, and the process ends rather than let one module hide
        // another.
        if (!modules_.emplace(name, std::move(module)).second)
            fatal("two host modules are named " + name);
        setup_order_.push_back(raw);
    }
}

CallGate::~CallGate() = default;

void CallGate::setup_modules() {
    for (Module* module : setup_order_) module->setup(handle_);
}

void CallGate::route(const Caller& caller, const std::string& cmd, const nlohmann::json& args,
                     CommandRequest::Reply reply) {
    // Wrapping first lets every path below call reply, even after a module has already answered
    // and then thrown, without a second answer reaching the page.
    reply = answer_once(std::move(reply));
    const bool host_operation = std::string_view(cmd).starts_with(kPluginPrefix);

    // The table is held only for the check and the reading of the scopes.
    bool refused = false;
    Caller::Scope scope;
    {
        std::lock_guard lock(table_mutex_);
        // Host operations are always checked; app commands are checked only when the table asks
        // for it.
        if (host_operation || table_.check_app_commands) {
            auto grants = manifest::admit_call(table_, cmd, caller.window_label,
                                               caller.webview_label, origin_of(caller));
            if (!grants) {
                refused = true;
            } else if (host_operation) {
                for (const manifest::OperationGrant* grant : *grants) {
                    // A grant without a scope id adds no rules, and an id with no entry in
                    // operation_scopes is skipped.
                    if (!grant->scope_id) continue;
                    auto rules = table_.operation_scopes.find(*grant->scope_id);
                    if (rules != table_.operation_scopes.end()) append_rules(scope, rules->second);
                }
                std::string_view rest = std::string_view(cmd).substr(kPluginPrefix.size());
                // The global scope is keyed by module name, so "plugin:fs|exists" looks up "fs";
                // with no '|', find gives npos and the whole rest is used.
                auto global = table_.global_scopes.find(std::string(rest.substr(0, rest.find('|'))));
                if (global != table_.global_scopes.end()) append_rules(scope, global->second);
            }
        }
    }

    // Replies and module calls happen after the lock is released, so the table mutex is never held
    // while they run.
    if (refused) {
        reply(false, call_errors::not_allowed(cmd));
    } else if (host_operation) {
        // The scope goes into a copy, which leaves the caller's own object unchanged.
        Caller admitted = caller;
        admitted.scope = std::move(scope);
        route_to_module(std::move(admitted), cmd, args, std::move(reply));
    } else {
        route_to_program(caller, cmd, args, std::move(reply));
    }
}

void CallGate::route_to_module(Caller caller, const std::string& key, const nlohmann::json& args,
                               CommandRequest::Reply reply) {
    std::string_view rest = std::string_view(key).substr(kPluginPrefix.size());
    std::size_t bar = rest.find('|');
    std::string_view module_name = rest.substr(0, bar);
    // Without a '|' the module is given an empty operation name.
    std::string_view operation = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);

    auto module = modules_.find(module_name);
    if (module == modules_.end()) {
        reply(false, call_errors::no_module(key, module_name));
        return;
    }
    try {
        // A false return means the module knows no such operation.
        if (!module->second->call(operation, args, caller, handle_, reply))
            reply(false, call_errors::no_operation(key, module_name, operation));
    } catch (const std::exception& e) {
        // Only std::exception is caught here, and its message becomes the reason.
        reply(false, call_errors::failed(key, e.what()));
    }
}

void CallGate::route_to_program(const Caller& caller, const std::string& name,
                                const nlohmann::json& args, CommandRequest::Reply reply) {
    if (!command_handler_) {
        reply(false, call_errors::not_found(name));
        return;
    }
    // Copies of caller, name and args and a shared pointer to the handler are captured, because
    // the command finishes after route has returned.
    workers_.post([handler = command_handler_, handle = handle_, caller, name, args,
                   reply = std::move(reply)]() mutable {
        CommandRequest request(name, std::move(args), std::move(caller), std::move(handle), reply);
        try {
            bool handled = (*handler)(request);
            // A handler that returns without answering still gets the page an answer: true means
            // it took the command but sent no reply, false means it did not know the name.
            if (!request.answered())
                request.reject(handled ? call_errors::unanswered(name) : call_errors::not_found(name));
        } catch (const std::exception& e) {
            request.reject(call_errors::failed(name, e.what()));
        }
    });
}

}  // namespace host
