#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <new>
#include <type_traits>

namespace support {

/// A fork of the test that does nothing but what it is handed, so that a test can step several peers frame by frame,
/// each with an engine of its own, and look into any of them in between. Make it before the test has an engine.
class LockstepProcess {
public:
    LockstepProcess();
    LockstepProcess(const LockstepProcess&) = delete;
    ~LockstepProcess();

    /// Runs the function over there and waits for its answer. Both are copied as bytes: capture by value, and point
    /// only to what existed at the fork. Throws if the process has died.
    template <class Function>
    auto Do(Function function) {
        using Result = decltype(function());
        if constexpr (std::is_void_v<Result>) {
            Do([function] { return function(), true; });
        } else {
            static_assert(std::is_trivially_destructible_v<Function> && sizeof(Function) <= sizeof(Bytes));
            static_assert(std::is_trivially_destructible_v<Result> && sizeof(Result) <= sizeof(Bytes));
            const auto run = [](const Bytes& captures) { return Pack(Unpack<Function>(captures)()); };
            return Unpack<Result>(Exchange({run, Pack(function)}));
        }
    }

private:
    struct alignas(std::max_align_t) Bytes : std::array<std::byte, 256> {};

    struct Request {
        Bytes (*run)(const Bytes&);
        Bytes captures;
    };

    template <class T>
    static Bytes Pack(const T& value) {
        Bytes bytes{};
        new (bytes.data()) T(value);
        return bytes;
    }
    template <class T>
    static T Unpack(const Bytes& bytes) {
        return *std::launder(reinterpret_cast<const T*>(bytes.data()));
    }

    [[noreturn]] static void Serve(int socket);
    Bytes Exchange(const Request& request) const;

    pid_t _id = 0;
    int _socket = -1;
};

}  // namespace support
