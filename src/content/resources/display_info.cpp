/*
 * Turns per-level lists into single texts and fills stat numbers into equipment descriptions. The
 * plain getters pass a zero-based index to one shared lookup. The equipment override takes the
 * text found that way, fetches the stat table of the item with the same id, and replaces named
 * placeholders by that level's values. If any link in that chain is absent, the raw text is
 * returned instead.
 */
#include "content/resources/display_info.h"

#include <fmt/core.h>

#include "content/playerdata/saturate.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"

namespace kestrelfall {

namespace {

// Out-of-range indexes are pulled to the nearest end: with three texts, -1 gives the first and 7
// the last. Emptiness is tested first because std::clamp is undefined when its upper bound, here
// -1, lies below the lower.
std::string AtLevel(const std::vector<std::string>& texts, int index) {
    return texts.empty() ? std::string() : texts[std::clamp(index, 0, static_cast<int>(texts.size()) - 1)];
}

/// Fills "{name}" and "{name:format}". A placeholder that names no value is left standing.
std::string FormatNamed(std::string pattern,
                        const engine::OrderedMap<std::string_view, std::optional<engine::text::Argument>>& values) {
    // The formatter takes arguments by position, so each name is rewritten to the index its value
    // is about to get.
    std::vector<engine::text::Argument> arguments;
    for (const auto& [name, value] : values) {
        // Including the closing character in the search keeps a short name from matching the start
        // of a longer one.
        for (const char end : {'}', ':'}) {
            const std::string named = fmt::format("{{{}{}", name, end);
            for (std::size_t at = 0; (at = pattern.find(named, at)) != pattern.npos;) {
                // The increment steps over the brace, so only the name is replaced and any format
                // stays. As the second value, "{AttackMultiplier:+0%}" becomes "{1:+0%}". The
                // search then resumes behind that brace, which finds repeated placeholders too.
                pattern.replace(++at, name.size(), std::to_string(arguments.size()));
            }
        }
        // Pushed after the replacements, since the size before the push is this value's index.
        arguments.push_back(*value);
    }
    return engine::text::FormatList(pattern, arguments);
}

}  // namespace

ENGINE_TYPE(EntityInfo) {
    type.Field("name", &EntityInfo::name);
    type.Field("description", &EntityInfo::description);
}

ENGINE_TYPE(EntityPoseInfo) { type.Field("name", &EntityPoseInfo::name); }

ENGINE_TYPE(CurrencyInfo) {
    type.Field("name", &CurrencyInfo::name);
    type.Field("description", &CurrencyInfo::description);
}

ENGINE_TYPE(AbilityInfo) {
    type.Field("names", &AbilityInfo::names);
    type.Field("descriptions", &AbilityInfo::descriptions);
    type.Field("previewImagePaths", &AbilityInfo::previewImagePaths);
}

ENGINE_TYPE(ItemInfo) {
    type.Field("names", &ItemInfo::names);
    type.Field("descriptions", &ItemInfo::descriptions);
    type.Field("iconPaths", &ItemInfo::iconPaths);
    type.Field("selectionBannerPath", &ItemInfo::selectionBannerPath);
    type.Field("productBannerPath", &ItemInfo::productBannerPath);
}

ENGINE_TYPE(EquipmentInfo_StatsModification, ItemInfo) {}

std::string AbilityInfo::GetName(int index) const { return AtLevel(names, index); }
std::string AbilityInfo::GetDescription(int index) const { return AtLevel(descriptions, index); }
std::string AbilityInfo::GetPreviewImagePath(int index) const { return AtLevel(previewImagePaths, index); }

std::string ItemInfo::GetName(int index) const { return AtLevel(names, index); }
std::string ItemInfo::GetDescription(int index) const { return AtLevel(descriptions, index); }
std::string ItemInfo::GetIconPath(int index) const { return AtLevel(iconPaths, index); }

std::string EquipmentInfo_StatsModification::GetFormattedDescription(int index) const {
    std::string pattern = GetDescription(index);
    if (pattern.empty()) return pattern;
    const auto* equipment = InventoryResources::LoadItemDefinition<IEquipment_StatsModification>(id);
    // Text indexes start at 0 and levels at 1, so index 0 asks for level 1.
    const auto* bundle = equipment ? equipment->GetStatsModificationInfo(SaturatingAdd(index, 1)) : nullptr;
    if (!bundle) return pattern;

    engine::OrderedMap<std::string_view, std::optional<engine::text::Argument>> values{
        {KeyStatsValueColor, StatValueColor}};
    // Only the first modifier of a stat is quoted. A stat without modifiers gets no entry, so its
    // placeholder stays in the text.
    for (const auto& [statsName, modifiers] : bundle->statsModifications) {
        if (!modifiers.empty()) values[engine::EnumName(statsName)] = modifiers.front()->value;
    }
    return FormatNamed(std::move(pattern), values);
}

}  // namespace kestrelfall
