#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/json_data.h"
#include "engine/scene/node.h"

namespace engine {

/// Reads designer data, references and callbacks included (docs/content.md has the syntax). Internal to engine/scene.
class DataReader : public JsonReader {
public:
    /// Where relative and absolute node paths start. Assets have no place, and can only refer to other files.
    struct Place {
        Node* node = nullptr;
        Node* top = nullptr;
        std::span<Node* const> skipped;  ///< The empty stand-ins for client-only branches.
    };

    DataReader() = default;
    explicit DataReader(Place place) : _place(place) {}

    /// `made` is set before the fields are read.
    /// Without "$type" it is of the `implied` class.
    void ReadAsset(const Json& json, const std::string& path, Handle& made, const Type* implied = nullptr);

protected:
    Handle ReadReference(const Json& json, const Type& reference) override;
    void ReadCallback(const Json& json, Value callback) override;

private:
    /// The objects that a reference might mean, in order; none when it leads into a skipped branch.
    std::vector<Tracked*> Candidates(std::string_view reference);
    Node* FindNode(std::string_view path);
    void ReadCall(const Json& json, const Type& callback, BoundCalls& bound);

    Place _place;
};

/// Splits "Name#2", the key of a second child or component of one name, into the name and a number from 1.
std::pair<std::string_view, int> SplitOrdinal(std::string_view key);

/// The component that "Type" or "Type#2" names; derived classes count. Null when there is none.
Component* FindComponent(const Node& node, std::string_view key);

}  // namespace engine
