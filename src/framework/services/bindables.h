#pragma once

#include "framework/services/data_context.h"

namespace engine {
class Graphic;
class Image;
}  // namespace engine

namespace kestrelfall {

/// Fills the placeholders "{{key}}" and "{{key:format}}" of the label on its node, once any of them has a value.
class BindText : public engine::Component, public IBindable {
public:
    std::string_view key() const override { return {}; }
    void Bind(const DataContext& context) override;

private:
    std::optional<std::string> _originalText;
};

/// The base of the bindables that show one value.
class KeyedBindable : public engine::Component, public IBindable {
public:
    std::string_view key() const override { return _key; }
    void Bind(const DataContext& context) final;

private:
    ENGINE_FRIEND(KeyedBindable);

    virtual void Show(const DataValue& value) = 0;

    std::string _key;
};

class BindColor : public KeyedBindable {
public:
    engine::Ref<engine::Graphic> graphic;

private:
    void Show(const DataValue& value) override;
};

class BindImage : public KeyedBindable {
public:
    engine::Ref<engine::Image> image;

private:
    void Show(const DataValue& value) override;
};

/// Replaces its node's children with one entry for each item of a list.
class BindList : public KeyedBindable {
public:
    std::string itemKey;  ///< An entry binds to "itemKey.property".
    engine::Ref<engine::Node> itemPrefab;

private:
    void Show(const DataValue& value) override;
};

class ValueConverterComponent : public engine::Component {
public:
    std::string ConvertToString(float value) const;
    /// Halves go to the even neighbour.
    int ConvertToInt(float value) const;
};

}  // namespace kestrelfall
