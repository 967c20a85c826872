#include "ui/menus/kit/currency_field.h"

#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace kestrelfall {

ENGINE_TYPE(CurrencyField, engine::Component) { ENGINE_FIELDS(textValue, iconCurrency); }
ENGINE_TYPE(CurrencyIcon, engine::Component) { ENGINE_FIELDS(imageIcon); }

void CurrencyField::Initialize(std::shared_ptr<CurrencyEntry> currencyEntry) {
    if (_currencyEntry) _currencyEntry->ValueUpdatedEvent.Remove(this, &CurrencyField::OnValueUpdated);
    _currencyEntry = std::move(currencyEntry);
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

void CurrencyIcon::Initialize(CurrencyType currencyType) {
    if (imageIcon) imageIcon->sprite = GameUIResources::LoadCurrencyIcon(currencyType);
}

std::shared_ptr<CurrencyEntry> WalletEntry(CurrencyCollection& wallet, CurrencyType currencyType) {
    const CurrencyEntry* entry = &wallet.GetCurrency(currencyType);
    for (const std::shared_ptr<CurrencyEntry>& held : wallet.entries()) {
        if (held.get() == entry) return held;
    }
    return nullptr;
}

}  // namespace kestrelfall
