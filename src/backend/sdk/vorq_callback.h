#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrelfall {

/// A multicast callback of the SDK: its handlers run in the order in which they were combined. An empty one is skipped.
template <class... Args>
class VorqCallback {
public:
    VorqCallback() = default;
    VorqCallback(std::nullptr_t) {}

    template <class Function>
        requires(!std::same_as<std::remove_cvref_t<Function>, VorqCallback> && std::invocable<Function&, Args...>)
    VorqCallback(Function function) {
        _handlers.emplace_back(std::move(function));
    }

    explicit operator bool() const { return !_handlers.empty(); }

    void operator()(Args... args) const {
        const auto handlers = _handlers;  // A handler may drop the callback that holds it.
        for (const auto& handler : handlers) handler(args...);
    }

    /// `first`'s handlers, then `second`'s.
    friend VorqCallback operator+(VorqCallback first, const VorqCallback& second) {
        first._handlers.insert(first._handlers.end(), second._handlers.begin(), second._handlers.end());
        return first;
    }

private:
    std::vector<std::function<void(Args...)>> _handlers;
};

}  // namespace kestrelfall
