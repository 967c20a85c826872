#pragma once

#include <vector>

#include "content/resources/equipment_definition.h"
#include "engine/core/ordered_map.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

/// A colour shift for one level, applied to the HSV modifiers of a gear icon.
struct GearIconLevelStyle {
    float hue = 0.0f;  ///< Turns.
    float saturation = 0.0f;
    float lightness = 0.0f;
};

/// How the gear of one category looks in its icons. Level-indexed lists start at level 1.
struct GearIconCategoryStyle {
    std::vector<engine::Ref<engine::Sprite>> levelFrameSprites;
    engine::Ref<engine::Sprite> selectorSprite;
    engine::Ref<engine::Sprite> selectionHighlightMask;
    engine::Vec2 iconPositionOffset;
    engine::Ref<engine::Node> obtainedEffectPrefab;
    engine::Ref<engine::Node> upgradedEffectPrefab;
    engine::Ref<engine::Node> equippedEffectPrefab;

    /// That of level 1 below it, and that of the last level past the end; null for none.
    engine::Sprite* GetFrameSprite(int level) const;
};

/// How an empty gear slot of one category looks.
struct GearSlotCategoryStyle {
    engine::Ref<engine::Sprite> frameSprite;
    engine::Ref<engine::Sprite> selectorSprite;
    engine::Ref<engine::Sprite> highlightSprite;
};

/// The looks of gear by category and by level.
class GearUIElementsStyleSheet : public engine::Asset {
public:
    using GearSlotCatergoryStyleLookup = engine::OrderedMap<GearCategory, GearSlotCategoryStyle>;
    using GearIconCatergoryStyleLookup = engine::OrderedMap<GearCategory, GearIconCategoryStyle>;

    GearSlotCatergoryStyleLookup slotCatergoryStyleLookup;
    GearIconCatergoryStyleLookup iconCatergoryStyleLookup;
    std::vector<GearIconLevelStyle> frameLevelStyles;
    std::vector<GearIconLevelStyle> iconLevelStyles;
    std::vector<GearIconLevelStyle> levelPanelStyles;

    /// Null when the category has none.
    const GearIconCategoryStyle* GetIconCategoryStyle(GearCategory category) const;
    const GearSlotCategoryStyle* GetSlotCategoryStyle(GearCategory category) const;
    /// Level 1 and below take the first, levels past the end the last; null when there are none.
    const GearIconLevelStyle* GetFrameLevelStyle(int level) const;
    const GearIconLevelStyle* GetIconLevelStyle(int level) const;
    const GearIconLevelStyle* GetLevelPanelStyle(int level) const;
};

}  // namespace kestrelfall
