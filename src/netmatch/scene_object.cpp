/*
 * Lets nodes be found by a text key. Each `SceneObject` enters its node in one shared map when it
 * is created and removes its key when it is destroyed, so a lookup works only between the two.
 */
#include "netmatch/scene_object.h"

#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/node.h"
#include "framework/helpers/guid.h"

namespace kestrelfall {
namespace {

engine::Global<engine::OrderedMap<std::string, engine::Ref<engine::Node>>> sceneObjectLookup;

// The first three groups are stored with their lowest byte first and are printed in reverse: bytes
// 78 56 34 12 become 12345678. The last eight bytes keep their order.
std::string ToText(const Guid& guid) {
    const auto& b = guid.bytes;
    return fmt::format(
        "{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", b[3],
        b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

}  // namespace

ENGINE_TYPE(SceneObject, engine::Component) {
    type.Field("_key", &SceneObject::_key);
    type.Field("guidComponent", &SceneObject::guidComponent);
}

const std::string& SceneObject::key() {
    // Built once and then kept, so destruction removes the same key that creation registered.
    if (_key.empty() && guidComponent) _key = ToText(guidComponent->guid());
    return _key;
}

void SceneObject::OnCreate() { SceneObjectManager::RegisterSceneObject(key(), &node()); }
void SceneObject::OnDestroy() { SceneObjectManager::DegisterSceneObject(key()); }

void SceneObjectManager::RegisterSceneObject(const std::string& key, engine::Node* object) {
    if (key.empty() || !object) return;
    // A duplicate is only warned about, and the later node takes over the key.
    if (sceneObjectLookup->Contains(key)) engine::log::Warning("Duplicate scene object key: {0}", key);
    (*sceneObjectLookup)[key] = object;
}

void SceneObjectManager::DegisterSceneObject(const std::string& key) { sceneObjectLookup->Remove(key); }

engine::Node* SceneObjectManager::FindSceneObject(std::string_view key) {
    return sceneObjectLookup->ValueOr(key).get();
}

}  // namespace kestrelfall
