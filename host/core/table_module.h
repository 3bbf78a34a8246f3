// A host module made of a name and a table of operations: the shape of every
// module the host offers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/host.h"

namespace host {

// One admitted call of an operation, with the means to answer it.
struct OperationCall {
    std::string key;  // "plugin:<module>|<operation>"
    const nlohmann::json& args;
    const Caller& caller;
    const HostHandle& handle;
    const CommandRequest::Reply& reply;

    void ok(nlohmann::json value) const { reply(true, std::move(value)); }
    void fail(std::string error) const { reply(false, nlohmann::json(std::move(error))); }
    // Answers null on success, the error otherwise.
    void answer(const Status& status) const {
        if (status)
            ok(nullptr);
        else
            fail(status.error());
    }
    // Answers a failed Result with its error and returns false.
    template <class T>
    bool check(const Result<T>& result) const {
        if (!result) fail(result.error());
        return result.ok();
    }
};

using Operation = std::function<void(const OperationCall&)>;
using OperationTable = std::map<std::string, Operation, std::less<>>;

class TableModule : public Module {
public:
    using Setup = std::function<void(const HostHandle&)>;
    TableModule(std::string name, OperationTable operations, Setup setup = {})
        : name_(std::move(name)), operations_(std::move(operations)), setup_(std::move(setup)) {}

    std::string_view name() const override { return name_; }
    void setup(const HostHandle& handle) override {
        if (setup_) setup_(handle);
    }
    bool call(std::string_view operation, const nlohmann::json& args, const Caller& caller,
              const HostHandle& handle, const CommandRequest::Reply& reply) override;

private:
    std::string name_;
    OperationTable operations_;
    Setup setup_;
};

}  // namespace host
