#pragma once

#include "engine/core/bound_event.h"
#include "engine/widgets/selectable.h"

namespace engine {

/// It needs an image on or below its node to be hit.
class Button : public Selectable {
public:
    BoundEvent<> onClick;

protected:
    void OnClick() override { onClick.Raise(); }
};

}  // namespace engine
