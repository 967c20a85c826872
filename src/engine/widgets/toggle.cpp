/*
 * Switches toggles on and off and keeps those of a group exclusive. The group only holds the list:
 * each toggle enters itself, and one that comes on switches the others off through their own
 * setIsOn, so that each shows its state and raises its own event.
 */
#include "engine/widgets/toggle.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(Toggle, Selectable) {
    type.Field("isOn", &Toggle::_isOn, &Toggle::setIsOn);
    type.Field("group", &Toggle::_group, &Toggle::setGroup);
    type.Field("onLook", &Toggle::onLook);
    type.Field("offLook", &Toggle::offLook);
    type.Field("onValueChanged", &Toggle::onValueChanged);
}

ENGINE_TYPE(ToggleGroup, Component) { type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::setIsOn(bool isOn) {
    if (_isOn == isOn) return;
    _isOn = isOn;
    JoinGroup();
    // This toggle already counts as off here, so current() can only find another. If there is
    // none, the change is taken back without an event; if another has just come on, this one may
    // go.
    if (!isOn && _group && !_group->allowSwitchOff && !_group->current()) {
        _isOn = true;
        return;
    }
    if (isOn) SwitchOthersOff();
    ShowState();
    onValueChanged.Raise(isOn);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (_group) std::erase(_group->_members, this);
    _group = group;
    JoinGroup();
    // A toggle that is already on when it joins wins over the members.
    if (_isOn) SwitchOthersOff();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    JoinGroup();
    ShowState();
}

void Toggle::JoinGroup() {
    if (!_group) return;
    // Leaves out dead members, and this one too, so that it is never listed twice.
    std::erase_if(_group->_members, [this](const Ref<Toggle>& member) { return !member || member == this; });
    _group->_members.emplace_back(this);
}

void Toggle::SwitchOthersOff() {
    if (!_group) return;
    for (const Ref<Toggle>& member : std::vector(_group->_members)) {  // A copy: handlers may change the group.
        if (member && member != this) member->setIsOn(false);
    }
}

void Toggle::ShowState() {
    if (onLook) onLook->SetActive(_isOn);
    if (offLook) offLook->SetActive(!_isOn);
}

Toggle* ToggleGroup::current() const {
    const auto on = std::ranges::find_if(_members, [](const Ref<Toggle>& member) { return member && member->isOn(); });
    return on == _members.end() ? nullptr : on->get();
}

}  // namespace engine
