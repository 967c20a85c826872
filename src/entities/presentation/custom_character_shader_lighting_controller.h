#pragma once

#include <string_view>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Light;
}

namespace kestrelfall {

/// Has the characters lit by a chosen set of point lights, in place of the nearest ones.
class CustomCharacterShaderLightingController : public engine::Component {
public:
    static constexpr std::string_view Field_CustomPointLitArray = "_CustomPointLitArray";
    static constexpr std::string_view Field_CustomPointLitPosList = "_CustomPointLitPosList";
    static constexpr std::string_view Field_CustomPointLitColorList = "_CustomPointLitColorList";
    static constexpr std::string_view Field_CustomPointLitRangeList = "_CustomPointLitRangeList";
    static constexpr std::string_view Field_CustomPointLitIntensityList = "_CustomPointLitIntensityList";

    std::vector<engine::Ref<engine::Light>> lights;  ///< With none, it leaves the shaders alone.

    /// Has the shaders forget the lights, until its next frame.
    void Reset();

    void OnFrame() override;
    void OnDestroy() override { Reset(); }

private:
    void ClearLists();

    std::vector<engine::Vec4> _lightPosList;
    std::vector<engine::Vec4> _lightColorList;
    std::vector<float> _lightRangeList;
    std::vector<float> _lightIntensityList;
};

}  // namespace kestrelfall
