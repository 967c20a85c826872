#pragma once

#include <vector>

#include "engine/scene/asset_store.h"
#include "engine/scene/node.h"

namespace engine {

/// Builds one scene or template from JSON. Internal to engine/scene.
///
/// It first makes all nodes and components, those of nested templates included, and only then reads the components'
/// fields, so that a reference may lead anywhere in the finished tree.
class TreeBuilder {
public:
    void BuildTemplate(AssetStore::File& file);
    /// Fills `scene` with dormant nodes.
    void BuildScene(AssetStore::File& file, Node& scene);
    /// Builds the scene where it cannot come to life.
    void CheckScene(AssetStore::File& file);
    /// Runs the `Check` of every component from `top` down.
    static void CheckComponents(const Node& top);

private:
    /// The file that is being applied, and the node at which its absolute paths start.
    struct Source {
        const AssetStore::File* file;
        Node* top;
    };

    struct FieldsToRead {
        Ref<Component> component;
        const Json* json;
        Source source;
    };

    void Apply(const Json& json, Node& node, Source source);
    void ApplyTemplate(const Json& path, Node& node, Source source);
    void ApplyMember(const Json::Member& member, Node& node, Source source);
    void ApplyComponent(std::string_view key, const Json& json, Node& node, Source source);
    void ApplyChild(std::string_view key, const Json& json, Node& node, Source source);
    void Skip(Node& node);
    bool IsSkipped(const Node& node) const;
    void Finish(Node& top);

    std::vector<FieldsToRead> _fields;
    std::vector<Node*> _skipped;
    std::vector<const AssetStore::File*> _openTemplates;
};

}  // namespace engine
