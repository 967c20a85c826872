#pragma once

#include <vector>

#include "engine/core/bound_event.h"
#include "engine/widgets/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Ref<Node> onLook;   ///< Active while it is on.
    Ref<Node> offLook;  ///< Active while it is off.
    BoundEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    /// The others of its group go off, and say so, before this one says that it is on.
    void setIsOn(bool isOn);

    ToggleGroup* group() const { return _group.get(); }
    void setGroup(ToggleGroup* group);

    void OnEnable() override;

protected:
    void OnClick() override { setIsOn(!_isOn); }

private:
    ENGINE_FRIEND(Toggle);

    void JoinGroup();
    void SwitchOthersOff();
    void ShowState();

    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

/// Of the toggles that name it, at most one is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;  ///< Otherwise the one that is on goes off only when another comes on.

    /// The one that is on, or null.
    Toggle* current() const;

private:
    friend class Toggle;

    std::vector<Ref<Toggle>> _members;
};

}  // namespace engine
