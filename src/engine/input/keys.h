#pragma once

#include <array>
#include <cstdint>

#include "engine/core/enum.h"

namespace engine {

// One list for the enumeration and for its names: there are more of them than `ENGINE_ENUM` takes.
// clang-format off
#define ENGINE_KEYS(KEY)                                                                                              \
    KEY(None)                                                                                                         \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)                        \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)                        \
    KEY(Digit0) KEY(Digit1) KEY(Digit2) KEY(Digit3) KEY(Digit4)                                                       \
    KEY(Digit5) KEY(Digit6) KEY(Digit7) KEY(Digit8) KEY(Digit9)                                                       \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)                \
    KEY(Space) KEY(Return) KEY(Escape) KEY(Tab) KEY(Backspace) KEY(Delete) KEY(Home) KEY(End) KEY(PageUp)             \
    KEY(PageDown) KEY(Left) KEY(Right) KEY(Up) KEY(Down) KEY(Minus) KEY(Equals) KEY(Comma) KEY(Period) KEY(BackQuote) \
    KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt)                      \
    KEY(MouseLeft) KEY(MouseRight) KEY(MouseMiddle)                                                                   \
    KEY(PadSouth) KEY(PadEast) KEY(PadWest) KEY(PadNorth) KEY(PadBack) KEY(PadStart)                                  \
    KEY(PadLeft) KEY(PadRight) KEY(PadUp) KEY(PadDown)                                                                \
    KEY(PadLeftShoulder) KEY(PadRightShoulder) KEY(PadLeftTrigger) KEY(PadRightTrigger)
// clang-format on

/// Anything that is either down or up, on the keyboard, the mouse or a gamepad. The letters, the digits and the
/// function keys each run in order.
enum class Key : std::uint8_t {
#define ENGINE_KEY(name) name,
    ENGINE_KEYS(ENGINE_KEY)
#undef ENGINE_KEY
};

template <>
inline constexpr auto kEnumMembers<Key> = std::array{
#define ENGINE_KEY(name) EnumMember<Key>{#name, Key::name},
    ENGINE_KEYS(ENGINE_KEY)
#undef ENGINE_KEY
};

#undef ENGINE_KEYS

/// One direction of a gamepad's stick: from -1 to 1, with right and up positive.
enum class Stick : std::uint8_t { LeftX, LeftY, RightX, RightY };
ENGINE_ENUM(Stick, LeftX, LeftY, RightX, RightY)

}  // namespace engine
