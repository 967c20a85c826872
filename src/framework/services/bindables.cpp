/*
 * Shows values from a data context in the widgets of a node. Keyed components look up one key and
 * pass its value to their Show; text components fill in placeholders instead. A list creates an
 * entry for each item and binds the components inside it to a context made from the item's
 * properties, so the same components work inside and outside lists.
 */
#include "framework/services/bindables.h"

#include "engine/core/text.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/node.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace kestrelfall {
namespace {

/// None when no placeholder has a value.
std::optional<std::string> FillPlaceholders(std::string_view rest, const DataContext& context) {
    std::string filled;
    bool hasValue = false;
    while (!rest.empty()) {
        // A placeholder is "{{key}}" or "{{key:format}}". Braces that do not close in this way are
        // copied as plain text, one byte at a time.
        const std::size_t end = rest.starts_with("{{") ? rest.find('}') : rest.npos;
        if (end == rest.npos || !rest.substr(end).starts_with("}}")) {
            filled += rest.front();
            rest.remove_prefix(1);
            continue;
        }
        const std::vector<std::string_view> pieces = engine::text::Split(rest.substr(2, end - 2), ':');
        if (const std::string key(pieces[0]); context.ContainsKey(key)) {
            filled += context[key].ToString(pieces.size() == 2 ? pieces[1] : "");
            hasValue = true;
        }
        // A placeholder without a value vanishes: "{{name}} has {{gold}}" with only gold at 5
        // becomes " has 5".
        rest.remove_prefix(end + 2);
    }
    return hasValue ? std::optional(filled) : std::nullopt;
}

}  // namespace

ENGINE_TYPE(BindText, engine::Component) {}

void BindText::Bind(const DataContext& context) {
    auto* label = node().Get<engine::Text>();
    if (!label) return;
    // The text is remembered at the first bind, because filling it in removes the placeholders
    // that later binds need.
    if (!_originalText) _originalText = label->text();
    if (const auto filled = FillPlaceholders(*_originalText, context)) label->setText(*filled);
}

ENGINE_TYPE(KeyedBindable, engine::Component) { type.Field("key", &KeyedBindable::_key); }

void KeyedBindable::Bind(const DataContext& context) {
    // A missing key leaves what was shown before.
    if (context.ContainsKey(_key)) Show(context[_key]);
}

ENGINE_TYPE(BindColor, KeyedBindable) { type.Field("graphic", &BindColor::graphic); }

void BindColor::Show(const DataValue& value) {
    // A value that is no colour leaves the old colour.
    if (const auto* color = value.As<engine::Color>()) graphic->color = *color;
}

ENGINE_TYPE(BindImage, KeyedBindable) { type.Field("image", &BindImage::image); }

// A value that is no sprite clears the image.
void BindImage::Show(const DataValue& value) { image->sprite = value.As<engine::Sprite>(); }

ENGINE_TYPE(BindList, KeyedBindable) {
    type.Field("itemKey", &BindList::itemKey);
    type.Field("itemPrefab", &BindList::itemPrefab);
}

void BindList::Show(const DataValue& value) {
    // The old entries go first, so a new bind replaces the list and does not extend it.
    for (engine::Node& child : node().children()) child.Destroy();
    DataContext itemContext;  // One for all entries: a null property shows what the item before had.
    for (const DataValue& item : value.items()) {
        engine::Node& entry = engine::Instantiate(*itemPrefab, &node());
        entry.setLocalScale(engine::Vec3(1.0f));
        if (IModel* holder = entry.Get<IModel>()) holder->setModel(item);
        // With itemKey "item", the property "price" is bound as "item.price".
        for (const auto& [name, property] : item.properties())
            itemContext.Set(itemKey + "." + std::string(name), property);
        // Includes inactive components, so that parts shown later already have their values.
        for (IBindable* bindable : entry.GetAllInChildren<IBindable>(engine::Search::IncludeInactive)) {
            bindable->Bind(itemContext);
        }
    }
}

ENGINE_TYPE(ValueConverterComponent, engine::Component) {
    type.Method("ConvertToString", &ValueConverterComponent::ConvertToString);
    type.Method("ConvertToInt", &ValueConverterComponent::ConvertToInt);
}

std::string ValueConverterComponent::ConvertToString(float value) const { return engine::text::ToString(value); }

// Rounds and does not cut off: 2.6 becomes 3.
int ValueConverterComponent::ConvertToInt(float value) const { return engine::RoundToInt(value); }

}  // namespace kestrelfall
