#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/net/class_name.h"
#include "engine/net/token.h"

namespace engine {

class NetworkCommand;
class NetworkEvent;
class ReplicatedState;

/// All that the peers of a game name to each other by number: its command, events, states, tokens, templates and
/// scenes. The game fills it at every start. A number or name that is given twice throws `NetworkException`.
class NetworkSchema {
public:
    static constexpr int kUnknown = -1;
    static constexpr int kMaxTokenClasses = 254;

    /// A command (a schema has one), an event or a state, under its `kTypeId` (1 to 255).
    template <class T>
    void Add() {
        Class added{T::kTypeId, ClassNameOf<T>()};
        if constexpr (std::derived_from<T, NetworkCommand>) added.makeCommand = Make<NetworkCommand, T>;
        if constexpr (std::derived_from<T, NetworkEvent>) added.makeEvent = Make<NetworkEvent, T>;
        if constexpr (std::derived_from<T, ReplicatedState>) added.makeState = Make<ReplicatedState, T>;
        AddClass(added);
    }
    template <class T>
    void AddToken() {
        AddTokenClass({typeid(T), Make<INetworkToken, T>});
    }
    void AddPrefab(int id, std::string_view name);
    void AddScene(int key, std::string_view name);

    /// These give `kUnknown` or an empty name for what is not there.
    int TypeId(std::string_view className) const;
    std::string_view ClassName(int typeId) const;
    int PrefabId(std::string_view name) const;
    std::string PrefabName(int id) const;
    int GetSceneIndex(std::string_view name) const;
    std::string GetSceneName(int key) const;

    /// Null when the id names no class of that kind.
    std::unique_ptr<NetworkEvent> MakeEvent(int typeId) const;
    std::unique_ptr<ReplicatedState> MakeState(int typeId) const;
    std::unique_ptr<NetworkCommand> MakeCommand() const;

    /// Writing a token whose class was not registered throws `NetworkException`.
    void WriteToken(PacketWriter& packet, const TokenPtr& token) const;
    /// A token that is malformed, or of an unknown class, counts as none and leaves `packet` sound.
    TokenPtr ReadToken(PacketReader& packet) const;

private:
    template <class Base>
    using Maker = std::unique_ptr<Base> (*)();

    struct Class {
        int id;
        std::string_view name;
        Maker<NetworkCommand> makeCommand = nullptr;
        Maker<NetworkEvent> makeEvent = nullptr;
        Maker<ReplicatedState> makeState = nullptr;
    };
    struct TokenClass {
        std::type_index type;
        Maker<INetworkToken> make;
    };
    struct Named {
        int id;
        std::string name;
    };

    template <class Base, class T>
    static std::unique_ptr<Base> Make() {
        return std::make_unique<T>();
    }
    void AddClass(const Class& added);
    void AddTokenClass(const TokenClass& added);

    std::vector<Class> _classes;
    std::vector<TokenClass> _tokens;
    std::vector<Named> _prefabs;
    std::vector<Named> _scenes;
};

/// Names the function that fills the program's schema. Declare one with static lifetime.
struct SchemaSetup {
    explicit SchemaSetup(void (*setUp)(NetworkSchema&));

    /// Does nothing in a program that has declared none.
    static void Run(NetworkSchema& schema);
};

}  // namespace engine
