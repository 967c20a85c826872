#pragma once

#include <memory>

#include "content/playerdata/currency.h"
#include "engine/core/enum.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

/// An amount of a currency with its icon, following the entry that it shows.
class CurrencyField : public engine::Component {
public:
    engine::Ref<engine::Text> textValue;
    engine::Ref<engine::Image> iconCurrency;

    const std::shared_ptr<CurrencyEntry>& currencyEntry() const { return _currencyEntry; }
    /// Leaves the entry that it showed before.
    void Initialize(std::shared_ptr<CurrencyEntry> currencyEntry);

    int displayValue() const { return _displayValue; }
    void setDisplayValue(int value);

    void OnDestroy() override;

private:
    void OnValueUpdated(int value) { setDisplayValue(value); }

    std::shared_ptr<CurrencyEntry> _currencyEntry;
    int _displayValue = 0;
};

class StateMachineComponent;

/// A price, which looks otherwise while the player cannot afford it.
class CurrencyCostPanelController : public engine::Component {
public:
    enum class State { Default, InsufficientCurrency };
    ENGINE_NESTED_ENUM(State, Default, InsufficientCurrency)

    engine::Ref<CurrencyField> currencyField;
    engine::Ref<StateMachineComponent> stateController;

    State state() const { return _state; }

    void Initialize(const CurrencyEntry& cost) { Initialize(cost.currencyType, cost.value()); }
    void Initialize(CurrencyType currencyType, int costAmount);

private:
    State _state = State::Default;
};

class CurrencyIcon : public engine::Component {
public:
    engine::Ref<engine::Image> imageIcon;

    void Initialize(CurrencyType currencyType);
};

/// The wallet's entry of that currency, made if need be, as something that a field may hold on to.
std::shared_ptr<CurrencyEntry> WalletEntry(CurrencyCollection& wallet, CurrencyType currencyType);

}  // namespace kestrelfall
