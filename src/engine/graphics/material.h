#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"

namespace engine {

class Texture;

enum class Shading {
    Lit,     ///< Banded sunlight, shadows and a rim.
    Unlit,   ///< Its own colour, whatever the light.
    Ground,  ///< Lit, and mottled with patches of a second colour. Always opaque.
};
ENGINE_ENUM(Shading, Lit, Unlit, Ground)

enum class Blending { Opaque, Alpha, Additive };
ENGINE_ENUM(Blending, Opaque, Alpha, Additive)

/// The look of a surface. Materials that differ only in colours and numbers share a draw call.
class Material : public Asset {
public:
    Shading shading = Shading::Lit;
    Blending blending = Blending::Opaque;
    bool isDepthTested = true;  ///< Off for a blended surface that shows through what is in front of it.

    // The names in quotes reach the same values through `GetColor`, `GetFloat` and `GetTexture`.
    Color color;                            ///< "_Color": multiplies the mesh's own colours.
    Color emission{0.0f, 0.0f, 0.0f};       ///< "_EmissionColor": added to the lit colour.
    Color flash{1.0f, 1.0f, 1.0f, 0.0f};    ///< "_FlashColor": covers the surface as far as its alpha says.
    Color patchColor{0.86f, 0.92f, 0.84f};  ///< "_PatchColor": what `color` is in the ground's patches.
    float patchSize = 4.0f;                 ///< "_PatchSize": world units.
    float rim = 1.0f;                       ///< "_Rim": its share of the lighting's rim, from 0 to 1.
    float glow = 0.0f;                      ///< "_Glow": 1 ignores the light.
    Ref<Texture> texture;                   ///< "_MainTex".
    Ref<Texture> secondTexture;             ///< "_Texture2".
    std::optional<float> blend;             ///< "_Blend": from the first texture to the second; only some have it.
    Vec2 textureOffset;
    Vec2 textureScale{1.0f};

    /// Further colours by name. They paint the shapes that name them, so one set of meshes serves many skins.
    OrderedMap<std::string, Color> colors;

    /// What a renderer without materials uses: white and lit.
    static const Material& standard();

    bool HasProperty(std::string_view name) const;
    /// Reading what it lacks gives white, 0 or null. Setting a colour adds it; setting anything else does nothing.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* value);
};

/// Values for all materials at once. Moving meshes take their point lights from here while "_CustomPointLitArray"
/// counts any: "_CustomPointLitPosList", "_CustomPointLitColorList", "_CustomPointLitRangeList",
/// "_CustomPointLitIntensityList".
namespace shader_globals {

void SetFloat(std::string_view name, float value);
void SetFloats(std::string_view name, std::span<const float> values);
void SetVectors(std::string_view name, std::span<const Vec4> values);

/// 0 or empty until set.
float GetFloat(std::string_view name);
std::span<const float> GetFloats(std::string_view name);
std::span<const Vec4> GetVectors(std::string_view name);

}  // namespace shader_globals
}  // namespace engine
