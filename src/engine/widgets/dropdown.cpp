/*
 * Fills a list with one copy of a template button per option whenever it opens, and destroys those
 * copies when it closes. Whether it is open is read from the list's active flag, not kept
 * separately. A copy's callback closes the list first and then sets the value, which refreshes the
 * caption and raises the event if the value has changed.
 */
#include "engine/widgets/dropdown.h"

#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

namespace engine {

ENGINE_TYPE(Dropdown, Selectable) {
    type.Field("options", &Dropdown::_options, &Dropdown::setOptions);
    type.Field("value", &Dropdown::_value, &Dropdown::setValue);
    type.Field("caption", &Dropdown::caption);
    type.Field("list", &Dropdown::list);
    type.Field("itemTemplate", &Dropdown::itemTemplate);
    type.Field("maxListHeight", &Dropdown::maxListHeight);
    type.Field("onValueChanged", &Dropdown::onValueChanged);
}

// The upper bound goes first: without options it gives -1 or less, which the lower bound lifts to
// 0. That is no valid index then, so `selectedText` tests for emptiness before it looks one up.
int Dropdown::Clamped(int value) const { return std::max(std::min(value, static_cast<int>(_options.size()) - 1), 0); }

void Dropdown::setOptions(std::vector<std::string> options) {
    _options = std::move(options);
    _value = Clamped(_value);
    ShowCaption();
    if (isOpen()) Open();
}

void Dropdown::setValue(int value) {
    value = Clamped(value);
    if (std::exchange(_value, value) == value) return;
    ShowCaption();
    onValueChanged.Raise(value);
}

std::string_view Dropdown::selectedText() const {
    return _options.empty() ? std::string_view() : _options[Clamped(_value)];
}

void Dropdown::ShowCaption() {
    if (caption) caption->setText(selectedText());
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    ShowCaption();
}

void Dropdown::OnDisable() {
    Close();
    Selectable::OnDisable();
}

void Dropdown::OnFrame() {
    if (isOpen() && !(selected() && selected()->node().IsInside(node()))) Close();
}

void Dropdown::OnClick() { isOpen() ? Close() : Open(); }

bool Dropdown::isOpen() const { return list && list->node().activeSelf(); }

void Dropdown::Open() {
    if (!list || !itemTemplate) return;
    Close();
    for (int index = 0; const std::string& option : _options) {
        Button& item = Instantiate(*itemTemplate, itemTemplate->node().parent());
        item.node().name = option;
        if (Text* label = item.node().GetInChildren<Text>()) label->setText(option);
        item.onClick.Add(this, [this, chosen = index++] {
            Close();
            setValue(chosen);
        });
        item.node().SetActive(true);
        _items.emplace_back(item.node());
    }
    list->node().SetActive(true);
    PlaceList();
    // Without this, `OnFrame` would close the list again, as it does whenever the selection lies
    // outside this branch.
    Select();
}

void Dropdown::PlaceList() {
    // The parent's height is right only once the new copies have been laid out.
    Widget::UpdateLayouts();
    const float height = std::min(itemTemplate->widget().parent()->rect().height, maxListHeight);
    const Vec3 lowestPoint = node().TransformPoint({0.0f, widget().rect().y - height, 0.0f});
    // With the bottom edge at -20 and a height of 200, the lowest point is -220. If that falls
    // below the screen, the list sits on the top edge and grows upwards.
    const float side = widget().WorldToScreen(lowestPoint).y < 0.0f ? 1.0f : 0.0f;
    list->setAnchor({{0.0f, side}, {1.0f, side}});
    list->setPivot({0.5f, 1.0f - side});
    list->setSize({0.0f, height});
}

void Dropdown::Close() {
    if (list) list->node().SetActive(false);
    for (const Ref<Node>& item : std::exchange(_items, {})) {
        if (!item) continue;
        item->SetActive(false);
        item->Destroy();
    }
}

}  // namespace engine
