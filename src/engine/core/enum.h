#pragma once

#include <array>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <optional>
#include <string_view>

/// Gives an enumeration's members their names, for data and for `EnumName`. Write it right after the enumeration:
/// `ENGINE_ENUM(Team, Red, Blue)`, or `ENGINE_NESTED_ENUM` inside a class.
#define ENGINE_ENUM BOOST_DESCRIBE_ENUM
#define ENGINE_NESTED_ENUM BOOST_DESCRIBE_NESTED_ENUM

namespace engine {

template <class E>
struct EnumMember {
    std::string_view name;
    E value;
};

namespace detail {
template <class E, template <class...> class List, class... Members>
constexpr auto ListMembers(List<Members...>) {
    return std::array<EnumMember<E>, sizeof...(Members)>{EnumMember<E>{Members::name, Members::value}...};
}
}  // namespace detail

template <class E>
inline constexpr auto kEnumMembers = detail::ListMembers<E>(boost::describe::describe_enumerators<E>());

/// Empty for a value that is no member.
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& member : kEnumMembers<E>) {
        if (member.value == value) return member.name;
    }
    return {};
}

template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
    for (const auto& member : kEnumMembers<E>) {
        if (member.name == name) return member.value;
    }
    return std::nullopt;
}

}  // namespace engine
