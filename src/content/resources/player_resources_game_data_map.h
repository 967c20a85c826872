#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/resources/player_resource_type.h"
#include "content/resources/reward_entry.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

/// How a backend resource lands in the local data.
enum class PlayerResourceMappingType {
    Undefined,
    Currency,
    Item,
    Equipment,
    PlayerExp,
    ExpRewardClaimCount,
    GameMatchCount,
    PlayerLevel,
    Others,
};
ENGINE_ENUM(PlayerResourceMappingType, Undefined, Currency, Item, Equipment, PlayerExp, ExpRewardClaimCount,
            GameMatchCount, PlayerLevel, Others)

struct PlayerResourcesGameDataMapEntry {
    std::string resourceId;
    PlayerResourceType resourceType = PlayerResourceType::Undefined;
    /// A `CurrencyType` name, an item or equipment id, or a `GameMatchResultState` name, by `associatedType`.
    std::string associatedId;
    PlayerResourceMappingType associatedType = PlayerResourceMappingType::Undefined;
};

/// Pairs each backend resource with its local twin: the asset "VorqSDK/PlayerResourcesGameDataMap".
class PlayerResourcesGameDataMap : public engine::Asset {
public:
    std::vector<PlayerResourcesGameDataMapEntry> entries;

    std::vector<const PlayerResourcesGameDataMapEntry*> GetEntriesOfResourceType(PlayerResourceType type) const;
    /// A later entry with the same id wins.
    const PlayerResourcesGameDataMapEntry* GetEntryWithResourceId(std::string_view resourceId) const;
    const PlayerResourcesGameDataMapEntry* GetEntryWithAssociatedId(std::string_view associatedId) const;
    /// An editing aid: by type, then by id.
    void SortEntries();

private:
    void BuildLookups() const;

    mutable std::map<std::string, const PlayerResourcesGameDataMapEntry*, std::less<>> entriesLookup_ResourceId;
    mutable std::map<std::string, const PlayerResourcesGameDataMapEntry*, std::less<>> entriesLookup_AssociatedId;
    mutable bool _isIndexed = false;
};

/// Writes the backend's resources into the local data through the resource map. With no map shipped, nothing maps.
/// The quantities of other resources that a mapping needs (the level beside the experience) come from the backend
/// client's cache, through `RAL::HeldQuantity`.
struct PlayerResourcesGameDataLinker {
    static constexpr std::string_view PlayerResourcesGameDataMapPathInResources = "VorqSDK/PlayerResourcesGameDataMap";

    /// Loads the map and follows the level curve; once however often it is called. Every operation calls it.
    static void Initialize();
    /// Every resource of the list in turn; with `resetResourcesGameData`, onto empty currencies and inventory.
    static void SyncPlayerResourcesToGameData(const std::vector<ResourceEntry>* resources, bool resetResourcesGameData);
    /// One resource; skipped when the map does not know it.
    static void SyncPlayerResourcesToGameData(const ResourceEntry& resource);
    /// Recomputes the total experience from the backend's level and experience on the new curve.
    static void OnPlayerProgressionDefinitionChanged();

    static const PlayerResourcesGameDataMap* playerResourcesGameDataMap();
    static std::vector<const PlayerResourcesGameDataMapEntry*> GetEntriesOfResourceType(PlayerResourceType type);
    static const PlayerResourcesGameDataMapEntry* GetDataMapEntryWithResourceId(std::string_view resourceId);
    static const PlayerResourcesGameDataMapEntry* GetDataMapEntryWithAssociatedId(std::string_view associatedId);
};

struct PlayerResourcesRewardConverter {
    /// The reward that a change of a backend resource gives the player; null when it is none.
    static std::shared_ptr<RewardEntry> Convert(const std::optional<ResourceAdjustment>& adjustment);
    /// What a resource went from `original` to `final` by `adjustment` earned the player. The backend counts
    /// experience within the level, which falls when a gain completes a level: so a change of level counts as the
    /// experience of the levels gained, on the experience's resource, and the changes of one gain add up to it.
    static ResourceAdjustment Earned(const std::string& resourceId, int original, int adjustment, int final);
};

}  // namespace kestrelfall
