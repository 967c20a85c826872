/*
 * Answers which sprites and colour shifts a piece of gear takes. Category styles come from map
 * lookups, level styles from lists in which level 1 is the first element. Results point into the
 * sheet's own data, so callers must not keep them past a change to it, and must expect null.
 */
#include "ui/menus/kit/gear_ui_elements_style_sheet.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {
namespace {

template <class T>
const T* AtLevel(const std::vector<T>& list, int level) {
    // Has to come before the clamp, whose upper bound would be -1 for an empty list, below its
    // lower bound of 0, which std::clamp does not allow.
    if (list.empty()) return nullptr;
    // With three elements, level 2 gives index 1, level 0 is raised to index 0 and level 9 is
    // lowered to index 2.
    return &list[std::clamp(level - 1, 0, static_cast<int>(list.size()) - 1)];
}

}  // namespace

ENGINE_TYPE(GearIconLevelStyle) { ENGINE_FIELDS(hue, saturation, lightness); }

ENGINE_TYPE(GearIconCategoryStyle) {
    ENGINE_FIELDS(levelFrameSprites, selectorSprite, selectionHighlightMask, iconPositionOffset, obtainedEffectPrefab,
                  upgradedEffectPrefab, equippedEffectPrefab);
}

ENGINE_TYPE(GearSlotCategoryStyle) { ENGINE_FIELDS(frameSprite, selectorSprite, highlightSprite); }

ENGINE_TYPE(GearUIElementsStyleSheet, engine::Asset) {
    ENGINE_FIELDS(slotCatergoryStyleLookup, iconCatergoryStyleLookup, frameLevelStyles, iconLevelStyles,
                  levelPanelStyles);
}

engine::Sprite* GearIconCategoryStyle::GetFrameSprite(int level) const {
    const engine::Ref<engine::Sprite>* sprite = AtLevel(levelFrameSprites, level);
    // Null can mean an empty list or an element with no sprite set; callers cannot tell the two
    // apart.
    return sprite ? sprite->get() : nullptr;
}

const GearIconCategoryStyle* GearUIElementsStyleSheet::GetIconCategoryStyle(GearCategory category) const {
    return iconCatergoryStyleLookup.Find(category);
}

const GearSlotCategoryStyle* GearUIElementsStyleSheet::GetSlotCategoryStyle(GearCategory category) const {
    return slotCatergoryStyleLookup.Find(category);
}

const GearIconLevelStyle* GearUIElementsStyleSheet::GetFrameLevelStyle(int level) const {
    return AtLevel(frameLevelStyles, level);
}

const GearIconLevelStyle* GearUIElementsStyleSheet::GetIconLevelStyle(int level) const {
    return AtLevel(iconLevelStyles, level);
}

const GearIconLevelStyle* GearUIElementsStyleSheet::GetLevelPanelStyle(int level) const {
    return AtLevel(levelPanelStyles, level);
}

}  // namespace kestrelfall
