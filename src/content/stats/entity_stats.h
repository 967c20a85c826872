#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "content/stats/entity_stat_modifier.h"
#include "content/stats/value_curve.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/ordered_map.h"

namespace kestrelfall {

/// One stat: its level value, the modifiers on it, and their cached result. It reads 0 until it is initialised.
class EntityStatsEntry {
public:
    /// The final value may have changed.
    engine::Event<EntityStatsEntry&> ValueUpdatedEvent;

    EntityStatsName name = EntityStatsName::HpMax;
    ValueCurve valueCurve;

    EntityStatsEntry() = default;
    explicit EntityStatsEntry(EntityStatsName name, float baseValue = 0.0f) : name(name), valueCurve{baseValue} {}

    /// The level value, before modifiers.
    float currentValue() const { return _currentValue; }
    float finalValue() const;
    void setFinalValue(float value) { _finalValue = value; }
    bool isOverridden() const { return _overrideValue.has_value(); }
    /// In their order of application.
    const EntityStatModifierList& statModifiers() const { return _statModifiers; }

    void Initialize(int level, bool clearPermanentModifiers);
    /// Pins the final value for good, past modifiers and limits. Raises nothing.
    void OverrideValue(float value) { _overrideValue = value; }
    float CalculateFinalValue() const;
    float ClampValueLimit(float value) const;

    void AddModifier(float value, EntityStatModifierType type);
    void AddModifier(std::shared_ptr<EntityStatModifier> modifier);
    bool RemoveModifier(const std::shared_ptr<EntityStatModifier>& modifier);
    bool RemoveAllModifiersFromSource(const engine::Tracked* source);
    void ClearAllModifiers(bool clearPermanentModifiers);
    void SetDirty();

    /// -1, 0 or 1.
    static int CompareModifierOrder(const EntityStatModifier& a, const EntityStatModifier& b);

    /// With modifiers of its own, and no handlers.
    std::shared_ptr<EntityStatsEntry> Clone() const;

private:
    /// True if any went.
    template <class Test>
    bool RemoveModifiers(Test shouldGo);

    EntityStatModifierList _statModifiers;
    std::optional<float> _overrideValue;
    float _currentValue = 0.0f;
    mutable float _finalValue = 0.0f;
    mutable bool _shouldRecalculateFinalValue = false;
};

/// An entity's table of stats. Copying is deep; assigning keeps the handlers of the table assigned to.
///
/// In data: `{"statsEntries": {"HpMax": 1000, "MpMax": {"valueCurve": {"baseValue": 100, "curve": [...]}}}}`.
class EntityStats : public engine::Tracked {
public:
    /// Passes on the `ValueUpdatedEvent` of every entry.
    engine::Event<EntityStatsEntry&> StatsEntryUpdatedEvent;

    EntityStats() = default;
    EntityStats(const EntityStats& other);
    EntityStats& operator=(const EntityStats& other);

    /// Null when the table has no such stat, or the name is none.
    EntityStatsEntry* TryGetStatsEntry(EntityStatsName name) const {
        const auto index = static_cast<std::size_t>(name);
        return index < _statsEntriesTable.size() ? _statsEntriesTable[index] : nullptr;
    }
    EntityStatsEntry* operator[](EntityStatsName name) const { return TryGetStatsEntry(name); }
    std::vector<EntityStatsEntry*> GetAllStatsEntries() const;

    float GetStatsValue(EntityStatsName name, float defaultValue) const {
        const EntityStatsEntry* entry = TryGetStatsEntry(name);
        return entry ? entry->finalValue() : defaultValue;
    }

    void Initialize(int level, bool clearPermanentModifiers);
    /// Pins each stat that both tables have to the other's final value. Raises nothing.
    void OverrideStats(const EntityStats& otherStats);

    /// Does nothing when the table has that stat already.
    void Add(std::shared_ptr<EntityStatsEntry> entry);
    /// Does nothing unless the table has that stat already.
    void Replace(std::shared_ptr<EntityStatsEntry> entry);
    bool Remove(EntityStatsName name);

    EntityStats Clone() const { return *this; }

private:
    ENGINE_FRIEND(EntityStats);

    void Reindex();
    void OnEntryUpdated(EntityStatsEntry& entry) { StatsEntryUpdatedEvent.Raise(entry); }

    engine::OrderedMap<EntityStatsName, std::shared_ptr<EntityStatsEntry>> _statsEntries;
    std::array<EntityStatsEntry*, engine::kEnumMembers<EntityStatsName>.size()> _statsEntriesTable{};
};

}  // namespace kestrelfall
