#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/core/ordered_map.h"

namespace kestrelfall {

enum class CurrencyType { StandardCurrency, PremiumCurrency };
ENGINE_ENUM(CurrencyType, StandardCurrency, PremiumCurrency)

struct CurrencyLimits {
    /// The most that a wallet may hold.
    static constexpr int GetCurrencyLimit(CurrencyType) { return std::numeric_limits<int>::max(); }
};

/// An amount of one currency: a balance or a price.
class CurrencyEntry {
public:
    /// With the new amount, and only when it changed.
    engine::Event<int> ValueUpdatedEvent;

    CurrencyType currencyType = CurrencyType::StandardCurrency;

    CurrencyEntry() = default;
    CurrencyEntry(CurrencyType currencyType, int value) : currencyType(currencyType) { setValue(value); }

    int value() const { return _value; }
    /// Clamps between 0 and the currency's limit.
    void setValue(int value);

private:
    ENGINE_FRIEND(CurrencyEntry);
    int _value = 0;
};

/// The wallet.
class CurrencyCollection {
public:
    /// In order of first use.
    const std::vector<std::shared_ptr<CurrencyEntry>>& entries() const { return _entries; }

    /// Adds an empty entry for a currency that was never held.
    CurrencyEntry& GetCurrency(CurrencyType type);
    /// These ignore an amount that is not positive, and stop at the limit and at 0.
    void AddCurrency(CurrencyType type, int amount);
    void SubstractCurrency(CurrencyType type, int amount);

private:
    ENGINE_FRIEND(CurrencyCollection);

    void Reindex();

    std::vector<std::shared_ptr<CurrencyEntry>> _entries;
    engine::OrderedMap<CurrencyType, std::shared_ptr<CurrencyEntry>> _entryLookup;
};

}  // namespace kestrelfall
