#pragma once

#include <string_view>

namespace engine {

/// A class's name without its namespaces, cut from the compiler's "... [T = game::Name]".
template <class T>
constexpr std::string_view ClassNameOf() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::size_t start = signature.find_last_of(": ") + 1;
    return signature.substr(start, signature.size() - start - 1);
}

}  // namespace engine
