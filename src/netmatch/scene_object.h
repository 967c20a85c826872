#pragma once

#include <string>
#include <string_view>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GuidComponent;

/// Gives a node that a designer placed a name by which every peer finds its own copy.
class SceneObject : public engine::Component {
public:
    engine::Ref<GuidComponent> guidComponent;

    /// The one written in the data, or else the text of the guid; empty with neither.
    const std::string& key();

    void OnCreate() override;
    void OnDestroy() override;

private:
    ENGINE_FRIEND(SceneObject);

    std::string _key;
};

/// The loaded scene objects by key. An empty key is none.
namespace SceneObjectManager {

/// Replaces an earlier one of that key, with a warning.
void RegisterSceneObject(const std::string& key, engine::Node* object);
void DegisterSceneObject(const std::string& key);
engine::Node* FindSceneObject(std::string_view key);

}  // namespace SceneObjectManager
}  // namespace kestrelfall
