/*
 * Makes a singleton's node from its template, and turns a missing template or a standard exception
 * on the way into a logged error and a null result, so that `SingletonSlot::Find` returns null
 * instead of throwing.
 */
#include "framework/views/singleton.h"

#include "engine/core/log.h"
#include "engine/scene/assets.h"

namespace kestrelfall {

engine::Node* detail::CreateFromSingletonPrefab(SingletonPrefab prefab, std::string_view className) {
    const std::string_view path = prefab.name.empty() ? className : prefab.name;
    try {
        if (const auto* original = engine::assets::Load<engine::Node>(path)) return &engine::Instantiate(*original);
        engine::log::Error("Cannot create {}: there is no template \"{}\"", className, path);
    } catch (const std::exception& failure) {
        engine::log::Error("Cannot create {}: {}", className, failure.what());
    }
    return nullptr;
}

}  // namespace kestrelfall
