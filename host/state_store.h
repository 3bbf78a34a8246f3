// A store of managed values, one per type, shared by every HostHandle.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "host/fatal.h"

namespace host {

class StateStore {
public:
    // Puts `value` under its type; a value already there stays and false is
    // returned.
    template <class T>
    bool manage(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        return values_.emplace(std::type_index(typeid(T)), std::move(value)).second;
    }

    // The value of type T, or nullptr.
    template <class T>
    std::shared_ptr<T> try_get() const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(std::type_index(typeid(T)));
        if (it == values_.end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

    // The value of type T; a missing one is fatal.
    template <class T>
    std::shared_ptr<T> get() const {
        auto value = try_get<T>();
        if (!value)
            fatal(std::string("state not managed for type ") + typeid(T).name() +
                  "; register it on the application builder first");
        return value;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace host
