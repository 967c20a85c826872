/*
 * Turns a level and a list of modifiers into the final value of each stat, and keeps the table of
 * an entity's stats. Adding or removing a modifier ends in `SetDirty`, which marks the cached
 * result stale and raises the entry's event; the table passes that event on, and the next read of
 * `finalValue` recalculates. The table owns its entries through a map and finds them through an
 * array of raw pointers, which `Reindex` must rebuild after each change to the map.
 */
#include "content/stats/entity_stats.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(EntityStatsEntry) {
    type.Field("valueCurve", &EntityStatsEntry::valueCurve);
    // A bare number stands for the whole entry: 1000 becomes the curve's `baseValue`. Returning
    // false declines other JSON.
    type.Shorthand([](EntityStatsEntry& entry, const engine::Json& json) {
        if (json.isNumber()) entry.valueCurve.baseValue = json.AsFloat();
        return json.isNumber();
    });
}

float EntityStatsEntry::finalValue() const {
    if (_overrideValue) return *_overrideValue;
    // The flag is cleared as it is read, so repeated reads cost nothing until the next `SetDirty`.
    // A value from `setFinalValue` lasts only until then.
    if (std::exchange(_shouldRecalculateFinalValue, false)) _finalValue = CalculateFinalValue();
    return _finalValue;
}

void EntityStatsEntry::Initialize(int level, bool clearPermanentModifiers) {
    // The level value must be in place before the modifiers go: removing them raises the event,
    // and a handler may read `finalValue` at once. If none goes, no event is raised.
    _currentValue = ClampValueLimit(valueCurve.GetValue(level));
    ClearAllModifiers(clearPermanentModifiers);
    _finalValue = CalculateFinalValue();
}

float EntityStatsEntry::CalculateFinalValue() const {
    if (_overrideValue) return *_overrideValue;

    float value = _currentValue;
    float percentSum = 0.0f;  // Consecutive `PercentAdd` modifiers act as one factor.
    for (const auto& modifier : _statModifiers) {
        if (modifier->type == EntityStatModifierType::PercentAdd) {
            percentSum += modifier->value;
            continue;
        }
        // Applies the percentages gathered so far and resets them. With a level value of 100, Add
        // 10, PercentAdd 0.1 and 0.2, then PercentMultiply 0.5 give 110 * 1.3 * 1.5 = 214.5.
        value *= 1.0f + std::exchange(percentSum, 0.0f);
        if (modifier->type == EntityStatModifierType::Add) value += modifier->value;
        if (modifier->type == EntityStatModifierType::PercentMultiply) value *= 1.0f + modifier->value;
    }
    // A list that ends in `PercentAdd` still has its sum pending here.
    return ClampValueLimit(value * (1.0f + percentSum));
}

float EntityStatsEntry::ClampValueLimit(float value) const {
    const std::optional<float> limit = EntityStatsLimit::statsLimits(name);
    return limit ? engine::Clamp(value, 0.0f, *limit) : value;
}

int EntityStatsEntry::CompareModifierOrder(const EntityStatModifier& a, const EntityStatModifier& b) {
    // An explicit order competes with the type values: an `Add` with order 250 is applied after
    // the default `PercentAdd` at 200 and before `PercentMultiply` at 300.
    const int first = a.order.value_or(static_cast<int>(a.type));
    const int second = b.order.value_or(static_cast<int>(b.type));
    return (first > second) - (first < second);
}

void EntityStatsEntry::AddModifier(float value, EntityStatModifierType type) {
    AddModifier(std::make_shared<EntityStatModifier>(value, type));
}

void EntityStatsEntry::AddModifier(std::shared_ptr<EntityStatModifier> modifier) {
    if (!modifier) return;
    // Goes in before the first modifier with a greater order, so the list stays sorted and equals
    // keep the order they were added in. Changing `order` later does not move a modifier.
    const auto place = std::ranges::find_if(
        _statModifiers, [&](const auto& other) { return CompareModifierOrder(*modifier, *other) < 0; });
    _statModifiers.insert(place, std::move(modifier));
    SetDirty();
}

template <class Test>
bool EntityStatsEntry::RemoveModifiers(Test shouldGo) {
    if (std::erase_if(_statModifiers, [&](const auto& modifier) { return shouldGo(*modifier); }) == 0) return false;
    SetDirty();
    return true;
}

bool EntityStatsEntry::RemoveModifier(const std::shared_ptr<EntityStatModifier>& modifier) {
    // Compares pointers, not contents, so a clone does not match. A modifier added twice loses one
    // occurrence per call.
    const auto found = std::ranges::find(_statModifiers, modifier);
    if (found == _statModifiers.end()) return false;
    _statModifiers.erase(found);
    SetDirty();
    return true;
}

bool EntityStatsEntry::RemoveAllModifiersFromSource(const engine::Tracked* source) {
    return RemoveModifiers([&](const EntityStatModifier& modifier) { return modifier.source == source; });
}

void EntityStatsEntry::ClearAllModifiers(bool clearPermanentModifiers) {
    RemoveModifiers(
        [&](const EntityStatModifier& modifier) { return clearPermanentModifiers || !modifier.isPermanent; });
}

void EntityStatsEntry::SetDirty() {
    // Set before raising, so that handlers read the new value. Code that edits a modifier in place
    // must call this itself.
    _shouldRecalculateFinalValue = true;
    ValueUpdatedEvent.Raise(*this);
}

std::shared_ptr<EntityStatsEntry> EntityStatsEntry::Clone() const {
    auto copy = std::make_shared<EntityStatsEntry>(*this);
    // The member-wise copy still shares the modifier objects; this gives the clone its own.
    copy->_statModifiers = CloneModifiers(_statModifiers);
    return copy;
}

ENGINE_TYPE(EntityStats) {
    type.Field("statsEntries", &EntityStats::_statsEntries);
    type.AfterRead([](EntityStats& stats) {
        // Null takes a stat out of a variant.
        for (const auto& member : engine::kEnumMembers<EntityStatsName>) {
            // Null entries must be gone before `Reindex`, which dereferences each one. Walking the
            // enum instead of the map allows removal on the way.
            if (!stats._statsEntries.ValueOr(member.value)) stats._statsEntries.Remove(member.value);
        }
        stats.Reindex();
    });
}

EntityStats::EntityStats(const EntityStats& other) : Tracked(other) { *this = other; }

EntityStats& EntityStats::operator=(const EntityStats& other) {
    if (this == &other) return *this;
    _statsEntries = other._statsEntries;
    // Until this loop has run, both tables share their entries. `Reindex` must come after it, or
    // it would subscribe this table to the other's entries.
    for (auto& [name, entry] : _statsEntries) entry = entry->Clone();
    Reindex();
    return *this;
}

void EntityStats::Reindex() {
    _statsEntriesTable.fill(nullptr);
    for (const auto& [name, entry] : _statsEntries) {
        entry->name = name;
        // `AddUnique` lets this run again and again without passing an event on twice.
        entry->ValueUpdatedEvent.AddUnique(this, &EntityStats::OnEntryUpdated);
        // The enum value is the index, so the names must stay numbered from 0 without gaps.
        _statsEntriesTable.at(static_cast<std::size_t>(name)) = entry.get();
    }
}

std::vector<EntityStatsEntry*> EntityStats::GetAllStatsEntries() const {
    std::vector<EntityStatsEntry*> entries;
    entries.reserve(_statsEntries.size());
    for (const auto& [name, entry] : _statsEntries) entries.push_back(entry.get());
    return entries;
}

void EntityStats::Initialize(int level, bool clearPermanentModifiers) {
    for (const auto& [name, entry] : _statsEntries) entry->Initialize(level, clearPermanentModifiers);
}

void EntityStats::OverrideStats(const EntityStats& otherStats) {
    for (const auto& [name, entry] : _statsEntries) {
        if (const EntityStatsEntry* other = otherStats[name]) entry->OverrideValue(other->finalValue());
    }
}

void EntityStats::Add(std::shared_ptr<EntityStatsEntry> entry) {
    const EntityStatsName name = entry->name;
    // The name may have come over the network as any number.
    if (engine::EnumName(name).empty() || TryGetStatsEntry(name)) return;
    _statsEntries[name] = std::move(entry);
    Reindex();
}

void EntityStats::Replace(std::shared_ptr<EntityStatsEntry> entry) {
    if (Remove(entry->name)) Add(std::move(entry));
}

bool EntityStats::Remove(EntityStatsName name) {
    EntityStatsEntry* entry = TryGetStatsEntry(name);
    if (!entry) return false;
    // The entry may have other owners and outlive its place here, so the table must stop
    // listening. `entry` may dangle after the next line.
    entry->ValueUpdatedEvent.RemoveAll(this);
    _statsEntries.Remove(name);
    Reindex();
    return true;
}

}  // namespace kestrelfall
