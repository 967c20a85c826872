#pragma once

#include <string>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/widgets/selectable.h"

namespace engine {

class Button;
class Text;

/// One choice out of a list that opens on a click (upwards, if there is no room below), and closes on a choice or on a
/// press elsewhere.
class Dropdown : public Selectable {
public:
    Ref<Text> caption;
    Ref<Widget> list;          ///< An inactive branch below this node, with a canvas of its own to lie on top.
    Ref<Button> itemTemplate;  ///< An inactive node in the list, with a text; each option gets a copy beside it.
    float maxListHeight = 288.0f;
    BoundEvent<int> onValueChanged;

    Dropdown() { DisablePressFeedback(); }

    const std::vector<std::string>& options() const { return _options; }
    /// Keeps the value, as far as the new list reaches, and raises nothing.
    void setOptions(std::vector<std::string> options);

    /// The index of the chosen option.
    int value() const { return _value; }
    void setValue(int value);
    /// Empty without options.
    std::string_view selectedText() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    ENGINE_FRIEND(Dropdown);

    void OnClick() override;
    bool isOpen() const;
    void Open();
    void PlaceList();
    void Close();
    int Clamped(int value) const;
    void ShowCaption();

    std::vector<std::string> _options;
    int _value = 0;
    std::vector<Ref<Node>> _items;
};

}  // namespace engine
