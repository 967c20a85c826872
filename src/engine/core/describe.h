#pragma once

namespace engine {
template <class T>
class TypeBuilder;
}

/// Lets the class's `ENGINE_TYPE` (registry.h) name its private members.
#define ENGINE_FRIEND(Class) friend void DescribeType(::engine::TypeBuilder<Class>&)
