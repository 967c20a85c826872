#pragma once

#include <memory>
#include <string>

#include "content/playerdata/currency.h"
#include "content/resources/item_definition.h"
#include "content/resources/player_resource_type.h"
#include "engine/core/bound_event.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace engine {
class Dropdown;
class InputField;
class Toggle;
}  // namespace engine

namespace kestrelfall {

class Transaction;

// What a button grants, since a bound call takes one constant.
struct CurrencyGrant {
    CurrencyType currencyType = CurrencyType::StandardCurrency;
    int amount = 0;
};

struct ItemGrant {
    std::string itemId;
    ItemType itemType = ItemType::Material;
    int quantity = 1;
};

/// A developer's grants on the main menu: currency, experience, items, every character, and a reset of the whole
/// account. Without the backend's resources it changes the local data; with them, each change is an administrator
/// grant, which a backend refuses unless it was given the administrator token of the configuration.
class MainMenuDebugPanelController : public engine::Component {
public:
    engine::BoundEvent<float> resetProgressUpdatedEvent;

    float resetProgressPercent() const { return _resetProgressPercent; }
    void setResetProgressPercent(float percent);

    void AddCurrency(CurrencyType currencyType, int amount);
    void AddExp(int amount);
    void UnlockAllCharacters();
    /// The item is the text of the drop-down's chosen entry.
    void AddItem(const engine::Dropdown& dropdown, ItemType itemType, int quantity);
    void AddItem(const std::string& itemId, ItemType itemType, int quantity);
    /// Takes everything away, forgets every setting and the local data, signs out and starts again.
    void Reset();

private:
    /// A grant of something that the resource map names by its game id; skipped when the map does not know it.
    void GrantAssociated(const std::string& associatedId, int adjustment);
    std::shared_ptr<Transaction> Grant(std::string resourceId, PlayerResourceType resourceType, int adjustment);
    engine::Routine ResetRoutine();

    float _resetProgressPercent = 0.0f;
};

/// A developer's panel on the preloading screen: which backend this run talks to, and who a guest signs in as.
class PreloadingDebugPanelController : public engine::Component {
public:
    engine::Ref<engine::InputField> inputVorqSDKUrl;
    engine::Ref<engine::Toggle> toggleProductionUrl;

    void SetVorqSDKUrl(const std::string& url) const;
    void ToggleProductionUrl(bool isSelected) const;
    void SetDebugLoginId(const std::string& value) const;
    void UpdateInputVorqSDKUrl() const;
    void UpdateToggleProductionUrl() const;

    void OnEnable() override;
};

}  // namespace kestrelfall
