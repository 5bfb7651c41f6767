#pragma once
// A value or the reason there is none. The reader and writer report every failure this way:
// the browser build has no exceptions, and a bad save file is an everyday event, not an exceptional one.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace nrbf {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return *std::get_if<0>(&v_);
    }
    const T& value() const& {
        assert(ok());
        return *std::get_if<0>(&v_);
    }
    T&& value() && {
        assert(ok());
        return std::move(*std::get_if<0>(&v_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    /// Empty when ok().
    const std::string& error() const {
        static const std::string none;
        const Error* e = std::get_if<1>(&v_);
        return e ? e->message : none;
    }

private:
    std::variant<T, Error> v_;
};

}  // namespace nrbf
