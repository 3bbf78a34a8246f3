// Success-or-error values of the host's operations.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace host {

// A host error: its description as text.
struct Error {
    std::string message;
    bool operator==(const Error&) const = default;
};

// Success, or an error.
class [[nodiscard]] Status {
public:
    Status() = default;
    // Implicit, so `return Error{...}` yields a failed Status; failure is kept in failed_, not in
    // the text, so an empty message still fails.
    Status(Error e) : error_(std::move(e.message)), failed_(true) {}
    static Status success() { return {}; }
    static Status failure(std::string message) { return Error{std::move(message)}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

// A value, or an error.
template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function returning Result<T> can return a plain value
    // or an Error.
    Result(T value) : v_(std::move(value)) {}
    Result(Error e) : v_(std::move(e)) {}

    // Index 0 is the value and 1 the Error; value() and the operators on an error, like error() on
    // a value, throw std::bad_variant_access from std::get.
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    const std::string& error() const { return std::get<1>(v_).message; }
    // Copies the Error into a failed Status and drops the value.
    Status status() const { return ok() ? Status{} : Status{std::get<1>(v_)}; }

private:
    std::variant<T, Error> v_;
};

}  // namespace host
