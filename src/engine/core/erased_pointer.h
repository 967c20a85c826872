#pragma once

#include <array>
#include <cstring>
#include <type_traits>

namespace engine::detail {

/// Holds a pointer to a function, method or field of any type, and compares by value.
class ErasedPointer {
public:
    ErasedPointer() = default;

    template <class P>
    explicit ErasedPointer(P pointer) {
        static_assert(sizeof(P) <= sizeof(_bytes) && std::is_trivially_copyable_v<P>);
        std::memcpy(_bytes.data(), &pointer, sizeof(P));
    }

    template <class P>
    P As() const {
        P pointer;
        std::memcpy(&pointer, _bytes.data(), sizeof(P));
        return pointer;
    }

    bool operator==(const ErasedPointer&) const = default;

private:
    std::array<unsigned char, 2 * sizeof(void*)> _bytes{};
};

}  // namespace engine::detail
