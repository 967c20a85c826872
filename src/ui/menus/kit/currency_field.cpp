/*
 * Shows currency amounts and prices. A field shares ownership of the entry it displays and listens
 * to its update event, so the entry decides when the text changes. The price panel feeds its field
 * a private entry that holds the cost, then compares that cost with the wallet to choose its look.
 */
#include "ui/menus/kit/currency_field.h"

#include "content/playerdata/game_data_manager.h"
#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/views/state_machine_component.h"

namespace kestrelfall {

ENGINE_TYPE(CurrencyField, engine::Component) { ENGINE_FIELDS(textValue, iconCurrency); }
ENGINE_TYPE(CurrencyIcon, engine::Component) { ENGINE_FIELDS(imageIcon); }
ENGINE_TYPE(CurrencyCostPanelController, engine::Component) { ENGINE_FIELDS(currencyField, stateController); }

void CurrencyField::Initialize(std::shared_ptr<CurrencyEntry> currencyEntry) {
    // The old entry must be let go before the pointer is replaced, or it would go on writing its
    // amount into this field.
    if (_currencyEntry) _currencyEntry->ValueUpdatedEvent.Remove(this, &CurrencyField::OnValueUpdated);
    _currencyEntry = std::move(currencyEntry);
    // Null just detaches: the last amount and icon stay on display. OnDestroy relies on this path.
    if (!_currencyEntry) return;
    _currencyEntry->ValueUpdatedEvent.AddUnique(this, &CurrencyField::OnValueUpdated);
    setDisplayValue(_currencyEntry->value());
    if (iconCurrency) iconCurrency->sprite = GameUIResources::LoadCurrencyIcon(_currencyEntry->currencyType);
}

void CurrencyField::setDisplayValue(int value) {
    _displayValue = value;
    if (textValue) textValue->setText(std::to_string(value));
}

void CurrencyField::OnDestroy() { Initialize(nullptr); }

void CurrencyCostPanelController::Initialize(CurrencyType currencyType, int costAmount) {
    if (currencyField) currencyField->Initialize(std::make_shared<CurrencyEntry>(currencyType, costAmount));
    GameData* data = GameDataManager::gameData();
    // No game data counts as holding nothing. With a cost of 50, holding 49 gives
    // InsufficientCurrency and holding 50 gives Default.
    const int held = data ? data->playerResources().currencies().GetCurrency(currencyType).value() : 0;
    _state = held < costAmount ? State::InsufficientCurrency : State::Default;
    if (stateController) {
        stateController->Close();
        stateController->ChangeState(_state);
    }
}

void CurrencyIcon::Initialize(CurrencyType currencyType) {
    if (imageIcon) imageIcon->sprite = GameUIResources::LoadCurrencyIcon(currencyType);
}

std::shared_ptr<CurrencyEntry> WalletEntry(CurrencyCollection& wallet, CurrencyType currencyType) {
    // GetCurrency yields a reference, which cannot share ownership, so the loop looks for the
    // shared pointer to that same address. Wrapping the address in a new shared_ptr would create a
    // second owner and delete the entry twice.
    const CurrencyEntry* entry = &wallet.GetCurrency(currencyType);
    for (const std::shared_ptr<CurrencyEntry>& held : wallet.entries()) {
        if (held.get() == entry) return held;
    }
    return nullptr;
}

}  // namespace kestrelfall
