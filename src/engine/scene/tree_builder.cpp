/*
 * Turns the JSON of a scene or template into nodes and components. `Apply` goes down the document,
 * first laying a named template under a node and then the node's own members over it, while
 * `ApplyComponent` merely notes which JSON belongs to which component. `Finish` then reads those
 * notes in order, applies the command-line overrides and destroys the skipped nodes. The notes,
 * the skipped nodes and the stack of open templates belong to one build, so each build needs a
 * fresh builder.
 */
#include "engine/scene/tree_builder.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

#include "engine/core/data_error.h"
#include "engine/scene/application.h"
#include "engine/scene/data_reader.h"
#include "engine/scene/layers.h"
#include "engine/scene/overrides.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// An error that already names its file and node.
class PlacedError : public DataError {
    using DataError::DataError;
};

// Runs a step and adds the file, node and key to an error from it. Calls nest as deep as the tree,
// so an error that has its place already passes unchanged and keeps the innermost one.
template <class Step>
void At(const AssetStore::File& file, const Node& node, std::string_view key, Step step) {
    try {
        step();
    } catch (const PlacedError&) {
        throw;
    } catch (const DataError& error) {
        throw PlacedError(
            fmt::format("{}: node \"{}\", {}: {}", file.location.string(), node.path(), key, error.what()));
    }
}

void RejectRepeatedKeys(const Json& object) {
    for (const auto& [key, member] : object.members()) {
        // `Find` gives one member for a key, so a member at another address must be a repeat.
        if (object.Find(key) != &member)
            throw DataError(fmt::format("\"{0}\" is there twice; a second one is \"{0}#2\"", key));
    }
}

// The ordinal counts down over the children of that name: "Leg#2" passes the first Leg and returns
// the second. Null if there are too few.
Node* FindChild(const Node& node, std::string_view key) {
    auto [name, ordinal] = SplitOrdinal(key);
    for (Node& child : node.children()) {
        if (child.name == name && --ordinal == 0) return &child;
    }
    return nullptr;
}

// Compares the name of the component's own class, so a key for a base class does not pick up a
// derived component.
Component* FindExactComponent(const Node& node, std::string_view key) {
    auto [name, ordinal] = SplitOrdinal(key);
    for (Component& component : node.components()) {
        if (ReflectObject(component).type->name == name && --ordinal == 0) return &component;
    }
    return nullptr;
}

}  // namespace

void TreeBuilder::BuildTemplate(AssetStore::File& file) {
    Node& root = World::Get().templates().AddChild(std::make_unique<Node>(file.location.stem().string()));
    // Set before the content is applied, so that whoever looks at `file.object` during the build
    // finds this root already.
    file.object = Handle(&root);
    // Lets `ApplyTemplate` notice when something inside names this same template.
    _openTemplates.push_back(&file);
    Apply(file.Document(), root, {&file, &root});
    Finish(root);
}

void TreeBuilder::BuildScene(AssetStore::File& file, Node& scene) {
    const Json& json = file.Document();
    At(file, scene, "the top", [&] {
        for (const auto& [key, member] : json.members()) {
            if (key != "children" && key != "template" && key != "$comment") {
                throw DataError(fmt::format("a scene has \"children\", and no \"{}\"", key));
            }
        }
    });
    Apply(json, scene, {&file, &scene});
    Finish(scene);
}

void TreeBuilder::CheckScene(AssetStore::File& file) {
    Node& scene = World::Get().templates().AddChild(std::make_unique<Node>(file.path));
    // Whether the check passes or throws, the trial tree is destroyed before control leaves.
    try {
        BuildScene(file, scene);
        CheckComponents(scene);
    } catch (...) {
        scene.DestroyNow();
        throw;
    }
    scene.DestroyNow();
}

void TreeBuilder::CheckComponents(const Node& top) {
    top.ForEachInChildren<Component>([](Component& component) { CheckRecord(ReflectObject(component)); },
                                     Search::IncludeInactive);
}

void TreeBuilder::Apply(const Json& json, Node& node, Source source) {
    At(*source.file, node, "its object", [&] {
        RejectRepeatedKeys(json);
        const Json* isClientOnly = json.Find("clientOnly");
        if (isClientOnly && isClientOnly->AsBool() && application::isServer()) Skip(node);
    });
    // The template goes first, so that the members below change what it has made.
    if (const Json* base = json.Find("template"); base && !IsSkipped(node)) {
        At(*source.file, node, "template", [&] { ApplyTemplate(*base, node, source); });
    }
    // Asked a second time because the template's own document may have held the `clientOnly` that
    // skipped this node.
    if (IsSkipped(node)) return;
    for (const Json::Member& member : json.members()) {
        At(*source.file, node, member.key, [&] { ApplyMember(member, node, source); });
    }
}

void TreeBuilder::ApplyTemplate(const Json& path, Node& node, Source source) {
    // At the top of a scene it names another scene, of which this one is a variant.
    const bool isScene = &node == source.top && source.file->path.starts_with(AssetStore::kScenesFolder);
    AssetStore& store = AssetStore::Get();
    AssetStore::File* file = isScene ? store.FindScene(path.AsString()) : store.FindJson(path.AsString());
    if (!file) throw DataError(fmt::format("there is no {} {}", isScene ? "scene" : "template", path.Dump()));
    if (std::ranges::count(_openTemplates, file) > 0) throw DataError(fmt::format("{} contains itself", path.Dump()));

    // The stack holds just the templates around the current node, so one template may be used many
    // times side by side but not within itself.
    _openTemplates.push_back(file);
    // The source changes with the file: absolute paths in the template start at the node that uses
    // it, not at the top of the outer file.
    Apply(file->Document(), node, {file, &node});
    _openTemplates.pop_back();
}

void TreeBuilder::ApplyMember(const Json::Member& member, Node& node, Source source) {
    const auto& [key, json] = member;
    // `Apply` has dealt with the first two already; the comment key carries nothing.
    if (key == "template" || key == "clientOnly" || key == "$comment") return;
    if (key == "layer") return node.setLayer(layers::Find(json.AsString()));
    if (std::isupper(static_cast<unsigned char>(key[0]))) return ApplyComponent(key, json, node, source);
    if (key == "children") {
        RejectRepeatedKeys(json);
        for (const auto& [childKey, child] : json.members()) ApplyChild(childKey, child, node, source);
        return;
    }
    // A node's own fields are read right away, unlike those of components, which wait for
    // `Finish`.
    const Field* field = TypeOf<Node>().FindField(key);
    if (!field) throw DataError("a node has no such field");
    ReadJson(json, field->In(Reflect(node)));
}

void TreeBuilder::ApplyComponent(std::string_view key, const Json& json, Node& node, Source source) {
    const Type* type = FindType(SplitOrdinal(key).first);
    if (!type || !type->create || !type->Is(TypeOf<Component>())) throw DataError("there is no such component class");

    Component* component = FindExactComponent(node, key);
    // Null takes away a component that a template has brought in.
    if (json.isNull()) {
        if (!component) throw DataError("there is no such component to remove");
        return World::Get().DestroyNow(*component);
    }
    RejectRepeatedKeys(json);
    if (!component) component = &World::Get().AddComponent(node, *type);

    if (const Json* replacedKey = json.Find("$replaces")) {
        Component* replaced = FindExactComponent(node, replacedKey->AsString());
        if (!replaced || replaced == component) throw DataError("$replaces: there is no " + replacedKey->Dump());
        // What was noted for the replaced component now goes to the new one, so values from the
        // template carry over, and this file's own fields, noted last, are read on top.
        for (FieldsToRead& fields : _fields) {
            if (fields.component == replaced) fields.component = component;
        }
        const auto placeOf = [&](Component* item) {
            return std::ranges::find(node._components, item, &std::unique_ptr<Component>::get);
        };
        // The new component takes the old one's place in the order; the old one is then destroyed
        // wherever the swap has put it.
        std::iter_swap(placeOf(component), placeOf(replaced));
        World::Get().DestroyNow(*replaced);
        // Moves are told in the order of the components, which the swap has changed.
        node._movedListeners.clear();
        for (const auto& each : node._components) {
            if (each->_traits & Component::kHasMoved) node._movedListeners.push_back(each.get());
        }
    }
    // A component from a template gets a second entry here instead of a merged one. `Finish` reads
    // them in order, so the overriding file has the last word on a field that both set.
    _fields.push_back({component, &json, source});
}

void TreeBuilder::ApplyChild(std::string_view key, const Json& json, Node& node, Source source) {
    // A path overrides a node deep inside a template; a name overrides a child, or else adds one.
    const bool isPath = key.find('/') != key.npos;
    Node* child = isPath ? node.Find(key) : FindChild(node, key);
    if (!child && (isPath || json.isNull())) {
        // The missing node may have been part of a branch that was skipped below this one, so the
        // change is dropped quietly instead of being reported as a mistake.
        if (std::ranges::any_of(_skipped, [&](Node* skipped) { return skipped->IsInside(node); })) return;
        throw DataError(fmt::format("there is no \"{}\" to change", key));
    }
    if (json.isNull()) return child->DestroyNow();
    if (!child) child = &node.AddChild(std::make_unique<Node>(std::string(SplitOrdinal(key).first)));
    Apply(json, *child, source);
}

// Empties the node but leaves it in the tree until `Finish`, where the readers are given the list
// of skipped nodes.
void TreeBuilder::Skip(Node& node) {
    while (!node.children().empty()) node.children()[0].DestroyNow();
    while (!node.components().empty()) World::Get().DestroyNow(node.components()[0]);
    _skipped.push_back(&node);
}

bool TreeBuilder::IsSkipped(const Node& node) const { return std::ranges::count(_skipped, &node) > 0; }

void TreeBuilder::Finish(Node& top) {
    for (const FieldsToRead& fields : _fields) {
        // The reference is empty when a later member has removed the component.
        if (!fields.component) continue;
        Node& node = fields.component->node();
        const Value value = ReflectObject(*fields.component);
        At(*fields.source.file, node, value.type->name,
           [&] { DataReader({&node, fields.source.top, _skipped}).ReadFields(*fields.json, value); });
    }
    // A second pass, once the JSON of the whole tree has been read: an override therefore beats
    // the template and the scene alike, and `FinishReading` sees the final values.
    top.ForEachInChildren<Component>(
        [&](Component& component) {
            const Value value = ReflectObject(component);
            // Finds the first entry of the component, to name its file in errors. Every component
            // under `top` must have come through `ApplyComponent`, which makes that entry.
            const auto origin = std::ranges::find(_fields, &component, [](auto& each) { return each.component.get(); });
            At(*origin->source.file, component.node(), value.type->name, [&] {
                DataReader reader({&component.node(), &top, _skipped});
                overrides::Apply(value, reader);
                FinishReading(value);
            });
        },
        Search::IncludeInactive);
    // Last, because the readers above still hold the list of these nodes.
    for (Node* skipped : _skipped) skipped->DestroyNow();
}

}  // namespace engine
