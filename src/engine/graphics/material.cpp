/*
 * Makes a material's members reachable by property names such as "_Color", and keeps named shader
 * values that belong to no material. Names are looked up in one table per type, which yields a
 * pointer to the member to read or write. Colours with other names go to the material's own
 * `colors`, while unknown floats and textures are ignored. Global values are stored as arrays, a
 * single float as an array of one.
 */
#include "engine/graphics/material.h"

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/texture.h"

namespace engine {
namespace {

// Not in `kFloats`, because `blend` is optional and needs its own handling in `HasProperty`,
// `GetFloat` and `SetFloat`.
constexpr std::string_view kBlend = "_Blend";

// A row in one of the tables below is enough for a member to be found, read and written by name.
template <class T>
struct Property {
    std::string_view name;
    T Material::* member;
};

constexpr Property<Color> kColors[] = {{"_Color", &Material::color},
                                       {"_EmissionColor", &Material::emission},
                                       {"_FlashColor", &Material::flash},
                                       {"_PatchColor", &Material::patchColor}};
constexpr Property<float> kFloats[] = {
    {"_Rim", &Material::rim}, {"_Glow", &Material::glow}, {"_PatchSize", &Material::patchSize}};
constexpr Property<Ref<Texture>> kTextures[] = {{"_MainTex", &Material::texture},
                                                {"_Texture2", &Material::secondTexture}};

// An unknown name gives a null member pointer, which tests as false and must not be applied to a
// material.
template <class T, std::size_t kCount>
T Material::* Find(const Property<T> (&properties)[kCount], std::string_view name) {
    for (const Property<T>& property : properties) {
        if (property.name == name) return property.member;
    }
    return nullptr;
}

Global<Material> standardMaterial;

template <class T>
using Table = OrderedMap<std::string, std::vector<T>>;
Global<Table<float>> globalFloats;
Global<Table<Vec4>> globalVectors;

template <class T>
void Store(Table<T>& table, std::string_view name, std::span<const T> values) {
    // Looked up by view first, so a string is built only for a new name. Assigning replaces the
    // old values, length included: 3 after 8 leave 3.
    std::vector<T>* known = table.Find(name);
    (known ? *known : table[std::string(name)]).assign(values.begin(), values.end());
}

// The span looks into the table and copies nothing, so storing under the same name again can
// invalidate it. An unknown name gives an empty span.
template <class T>
std::span<const T> Fetch(const Table<T>& table, std::string_view name) {
    const std::vector<T>* values = table.Find(name);
    return values ? std::span(*values) : std::span<const T>();
}

}  // namespace

ENGINE_TYPE(Material, Asset) {
    type.Field("shading", &Material::shading);
    type.Field("blending", &Material::blending);
    type.Field("isDepthTested", &Material::isDepthTested);
    type.Field("color", &Material::color);
    type.Field("emission", &Material::emission);
    type.Field("flash", &Material::flash);
    type.Field("patchColor", &Material::patchColor);
    type.Field("patchSize", &Material::patchSize);
    type.Field("rim", &Material::rim);
    type.Field("glow", &Material::glow);
    type.Field("texture", &Material::texture);
    type.Field("secondTexture", &Material::secondTexture);
    type.Field("blend", &Material::blend);
    type.Field("textureOffset", &Material::textureOffset);
    type.Field("textureScale", &Material::textureScale);
    type.Field("colors", &Material::colors);
}

const Material& Material::standard() { return *standardMaterial; }

bool Material::HasProperty(std::string_view name) const {
    // Present only while `blend` holds a value, unlike the names in the tables, which every
    // material has.
    if (name == kBlend) return blend.has_value();
    return Find(kColors, name) || Find(kFloats, name) || Find(kTextures, name) || colors.Contains(name);
}

Color Material::GetColor(std::string_view name) const {
    const auto member = Find(kColors, name);
    return member ? this->*member : colors.ValueOr(name);
}

void Material::SetColor(std::string_view name, Color value) {
    const auto member = Find(kColors, name);
    (member ? this->*member : colors[std::string(name)]) = value;
}

float Material::GetFloat(std::string_view name) const {
    if (name == kBlend) return blend.value_or(0.0f);
    const auto member = Find(kFloats, name);
    return member ? this->*member : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
    // Changes a blend that is already there but never creates one, so setting "_Blend" on a
    // material without it does nothing.
    if (name == kBlend && blend) blend = value;
    if (const auto member = Find(kFloats, name)) this->*member = value;
}

Texture* Material::GetTexture(std::string_view name) const {
    const auto member = Find(kTextures, name);
    return member ? (this->*member).get() : nullptr;
}

void Material::SetTexture(std::string_view name, Texture* value) {
    if (const auto member = Find(kTextures, name)) this->*member = value;
}

namespace shader_globals {

// The span points at the parameter, which is enough because `Store` copies the values before
// returning.
void SetFloat(std::string_view name, float value) { SetFloats(name, {&value, 1}); }
void SetFloats(std::string_view name, std::span<const float> values) { Store(*globalFloats, name, values); }
void SetVectors(std::string_view name, std::span<const Vec4> values) { Store(*globalVectors, name, values); }

// A name never set reads as 0, and one set to several values reads as the first.
float GetFloat(std::string_view name) { return GetFloats(name).empty() ? 0.0f : GetFloats(name).front(); }
std::span<const float> GetFloats(std::string_view name) { return Fetch(*globalFloats, name); }
std::span<const Vec4> GetVectors(std::string_view name) { return Fetch(*globalVectors, name); }

}  // namespace shader_globals
}  // namespace engine
