#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class Tracked;

namespace detail {
struct HandleSlot {
    Tracked* object;
    std::uint32_t generation;
    std::uint32_t nextFree;
};
extern constinit HandleSlot* handleSlots;  ///< Slot 0 is always empty.

[[noreturn]] void ThrowEmptyRef();
}  // namespace detail

/// The untyped part of a `Ref`. Its identity outlives its target, so it stays usable as a map key.
class Handle {
public:
    constexpr Handle() = default;
    explicit Handle(const Tracked* target);

    Tracked* tracked() const {
        const detail::HandleSlot& slot = detail::handleSlots[_index];
        return slot.generation == _generation ? slot.object : nullptr;
    }
    explicit operator bool() const { return tracked() != nullptr; }

    /// True once it was given a target, even if that has gone since.
    bool wasSet() const { return _index != 0; }
    std::uint64_t key() const { return std::uint64_t{_generation} << 32 | _index; }

    friend bool operator==(const Handle&, const Handle&) = default;
    friend auto operator<=>(const Handle&, const Handle&) = default;

private:
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

/// The base of whatever a `Ref` may point to and an `Event` may call: nodes, components, assets, and any plain class
/// that asks for it. A copy is a new identity. Main thread only.
class Tracked {
public:
    constexpr Tracked() = default;
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() { Expire(); }

    /// False once destroyed, which for nodes and components is a little before their memory goes.
    bool isAlive() const { return _slot != kExpired; }

protected:
    /// Empties every `Ref` to this object, now and from now on.
    void Expire();

private:
    friend class Handle;
    static constexpr std::uint32_t kExpired = ~0u;

    mutable std::uint32_t _slot = 0;  ///< Taken when the first handle is.
};

/// A weak reference: reads as empty once its target is gone. `T` may be incomplete where a `Ref` is only declared, and
/// may be an interface that the target implements. Test for none with `!ref`.
template <class T>
class Ref : public Handle {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* target) : Handle(AsTracked(target)) {}
    Ref(T& target) : Ref(&target) {}

    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
    Ref(const Ref<U>& other) : Handle(other) {}

    T* get() const {
        if constexpr (std::is_base_of_v<Tracked, T>) {
            return static_cast<T*>(tracked());
        } else {
            return dynamic_cast<T*>(tracked());
        }
    }

    /// Throws when empty: that is a broken contract, and better a message than a wild read.
    T& operator*() const {
        T* target = get();
        if (!target) detail::ThrowEmptyRef();
        return *target;
    }
    T* operator->() const { return &**this; }

    /// The target as a `U`, or null when it is gone or is none.
    template <class U>
    U* As() const {
        return dynamic_cast<U*>(tracked());
    }

    /// Compares the live target, so a `Ref` whose target has gone equals null.
    friend bool operator==(const Ref& ref, const T* target) { return ref.get() == target; }

private:
    static const Tracked* AsTracked(T* target) {
        if constexpr (std::is_base_of_v<Tracked, T>) {
            return target;
        } else {
            return dynamic_cast<const Tracked*>(target);
        }
    }
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept { return ref.key(); }
};
