/*
 * Keeps each amount within its limits and the wallet at one entry per currency. The list and the
 * lookup share the same entry objects, so whatever adds an entry must put it in both.
 */
#include "content/playerdata/currency.h"

#include "content/playerdata/saturate.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(CurrencyEntry) {
    type.Field("_currencyType", &CurrencyEntry::currencyType);
    type.Field("_value", &CurrencyEntry::_value, &CurrencyEntry::setValue);
    // Clamps after both fields are read, since the limit depends on currencyType.
    type.AfterRead([](CurrencyEntry& entry) { entry.setValue(entry._value); });
}

void CurrencyEntry::setValue(int value) {
    value = std::clamp(value, 0, CurrencyLimits::GetCurrencyLimit(currencyType));
    // The new amount is stored before the event, so a listener that asks for the value gets the
    // new one.
    if (std::exchange(_value, value) != value) ValueUpdatedEvent.Raise(value);
}

ENGINE_TYPE(CurrencyCollection) {
    type.Field("_entries", &CurrencyCollection::_entries);
    type.Field("_entryLookup", &CurrencyCollection::_entryLookup);
    type.AfterRead(&CurrencyCollection::Reindex);
}

// The lookup is saved, but the list is the authority: a file cannot make the two disagree.
void CurrencyCollection::Reindex() {
    _entryLookup.clear();
    // Emptying the list first lets the loop refill it; the first entry of a currency wins.
    for (auto& entry : std::exchange(_entries, {})) {
        if (!entry || _entryLookup.Contains(entry->currencyType)) continue;
        _entryLookup[entry->currencyType] = entry;
        _entries.push_back(std::move(entry));
    }
}

CurrencyEntry& CurrencyCollection::GetCurrency(CurrencyType type) {
    auto& entry = _entryLookup[type];
    if (!entry) entry = _entries.emplace_back(std::make_shared<CurrencyEntry>(type, 0));
    return *entry;
}

void CurrencyCollection::AddCurrency(CurrencyType type, int amount) {
    if (amount <= 0) return;
    CurrencyEntry& entry = GetCurrency(type);
    // The limit is the largest int, so a plain sum could overflow before setValue clamps it.
    entry.setValue(SaturatingAdd(entry.value(), amount));
}

void CurrencyCollection::SubstractCurrency(CurrencyType type, int amount) {
    if (amount <= 0) return;
    CurrencyEntry& entry = GetCurrency(type);
    // Cannot overflow, as the value is at least 0: 30 - 50 gives -20, which setValue raises to 0.
    entry.setValue(entry.value() - amount);
}

}  // namespace kestrelfall
