#pragma once

#include "controls/player_input.h"
#include "engine/scene/asset.h"

namespace engine {
class Node;
}

namespace kestrelfall {

/// What a `PlayerController` needs of a computer player. A component on the root of its template implements this.
class BotInputSource {
public:
    virtual PlayerInput GenerateInput() = 0;

protected:
    ~BotInputSource() = default;
};

/// What it needs of a definition's `aiCharacterData`, whose class derives from this.
class BotData : public engine::Asset {
public:
    engine::Ref<engine::Node> aiControllerPrefab;
};

}  // namespace kestrelfall
