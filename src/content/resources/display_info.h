#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts that the player reads about content, each from an XML document. A list holds one text per level; an index
// beyond either end gives the nearest, and an empty list an empty text.
namespace kestrelfall {

struct EntityInfo {
    std::string name;
    std::string description;
};

struct EntityPoseInfo {
    std::string name;
};

struct CurrencyInfo {
    std::string name;
    std::string description;
};

struct AbilityInfo {
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    std::vector<std::string> previewImagePaths;

    std::string GetName(int index) const;
    std::string GetDescription(int index) const;
    std::string GetPreviewImagePath(int index) const;
    std::string GetFormattedDescription(int index) const { return GetDescription(index); }
};

struct ItemInfo {
    std::string id;  ///< Set by the loader.
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    std::vector<std::string> iconPaths;
    std::string selectionBannerPath;
    std::string productBannerPath;

    virtual ~ItemInfo() = default;

    std::string GetName(int index) const;
    std::string GetDescription(int index) const;
    std::string GetIconPath(int index) const;
    virtual std::string GetFormattedDescription(int index) const { return GetDescription(index); }
};

/// Its descriptions quote the item's own numbers: "<color=#{Color_Value}>{AttackMultiplier:+0%}</color> damage".
struct EquipmentInfo_StatsModification : ItemInfo {
    static constexpr std::string_view KeyStatsValueColor = "Color_Value";
    static constexpr std::string_view StatValueColor = "5DDBFF";

    std::string GetFormattedDescription(int index) const override;
};

}  // namespace kestrelfall
