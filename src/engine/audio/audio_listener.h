#pragma once

#include "engine/scene/component.h"

namespace engine {

/// The ears. Without any, positioned sounds are heard as if they had no position.
class AudioListener : public Component {
public:
    /// The one enabled last, or null.
    static AudioListener* current();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
