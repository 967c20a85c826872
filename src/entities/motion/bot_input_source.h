#pragma once

#include "controls/player_input.h"

namespace kestrelfall {

/// What a `PlayerController` needs of a computer player. A component on the root of its template implements this.
class BotInputSource {
public:
    virtual PlayerInput GenerateInput() = 0;

protected:
    ~BotInputSource() = default;
};

}  // namespace kestrelfall
