#pragma once

#include <memory>

namespace engine {

class GlobalBase {
public:
    /// Destroys every value, the last made first. The engine calls this at shutdown.
    static void ClearAll();

protected:
    constexpr GlobalBase() = default;
    void Adopt(void* value, void (*destroy)(void*));

    void* _value = nullptr;

private:
    void (*_destroy)(void*) = nullptr;
    GlobalBase* _previous = nullptr;
};

/// The one kind of process-wide state: a `T` made on first use and destroyed when the engine shuts down, so that the
/// next engine (and so each test) starts clean. Declare it with static lifetime; it needs no initialisation order.
template <class T>
class Global : GlobalBase {
public:
    constexpr Global() = default;
    Global(const Global&) = delete;

    T& operator*() {
        if (!_value) [[unlikely]] {
            Adopt(std::make_unique<T>().release(),
                  [](void* value) { std::default_delete<T>()(static_cast<T*>(value)); });
        }
        return *static_cast<T*>(_value);
    }
    T* operator->() { return &**this; }

    /// The value if it has been made, without making it.
    T* peek() const { return static_cast<T*>(_value); }
};

}  // namespace engine
