/*
 * Checks how a stat's final value follows from its base, level and modifiers, and when a change is
 * announced. Two tests drive a single entry through Initialize, AddModifier and the removal calls.
 * The last loads definitions from JSON written into a test world, clones their table and overrides
 * it with replicated values.
 */
#include "content/stats/entity_stats.h"

#include "content/resources/entity_definition.h"
#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using enum EntityStatModifierType;
using enum EntityStatsName;

TEST(EntityStatsEntryTest, AppliesModifiersInOrderAndWithinTheLimit) {
    // With no explicit order, flat additions come first, then the summed percentages, then
    // multiplications: (100 + 20) * 1.3 * 1.5 = 234. The optional third value sets the order
    // instead: 100 * 1.1 = 110, + 5 = 115, * 1.2 = 138. HpMax stops at 99999 and MpMax at 0, while
    // SpeedMultiplier may go negative.
    const struct {
        EntityStatsName name;
        float base;
        std::vector<EntityStatModifier> modifiers;
        float expected;
    } cases[] = {
        {HpMax, 100, {{0.5f, PercentMultiply}, {0.1f, PercentAdd}, {20, Add}, {0.2f, PercentAdd}}, 234},
        {HpMax, 100, {{0.2f, PercentAdd, 30}, {0.1f, PercentAdd, 10}, {5, Add, 20}}, 138},
        {HpMax, 90000, {{0.5f, PercentMultiply}}, 99999},
        {MpMax, 10, {{-50, Add}}, 0},
        {SpeedMultiplier, 10, {{-50, Add}}, -40},
    };
    for (const auto& [name, base, modifiers, expected] : cases) {
        EntityStatsEntry entry(name, base);
        entry.Initialize(1, true);
        for (const auto& modifier : modifiers) entry.AddModifier(modifier.Clone());
        EXPECT_FLOAT_EQ(entry.finalValue(), expected);
    }
}

TEST(EntityStatsEntryTest, RemovesModifiersAndAnnouncesOnlyRealChanges) {
    const engine::Tracked boots;
    EntityStatsEntry entry(SpeedMultiplier, 1);
    entry.Initialize(1, true);
    entry.AddModifier(std::make_shared<EntityStatModifier>(2.0f, Add, std::nullopt, &boots, true));
    entry.AddModifier(4, Add);
    int updates = 0;
    entry.ValueUpdatedEvent.Add([&] { ++updates; });

    // Modifiers are matched by identity, so a clone with equal values removes nothing.
    EXPECT_FALSE(entry.RemoveModifier(entry.statModifiers()[0]->Clone()));
    // The first call drops the +4 and announces 7 becoming 3; the second changes nothing and stays
    // silent.
    entry.Initialize(1, false);
    entry.Initialize(1, false);
    EXPECT_EQ(entry.finalValue(), 3) << "the permanent modifier survives a respawn";
    EXPECT_EQ(updates, 1);

    EXPECT_TRUE(entry.RemoveAllModifiersFromSource(&boots));
    EXPECT_EQ(entry.finalValue(), 1);

    entry.OverrideValue(7);
    // An override masks later modifiers, so this adds no fourth announcement.
    entry.AddModifier(1, Add);
    EXPECT_EQ(entry.finalValue(), 7);
    EXPECT_EQ(updates, 3);
}

TEST(EntityStatsTest, ACopyOfADefinitionsTableIsIndependentAndPassesItsChangesOn) {
    support::TestWorld world;
    world.AddFile("resources/Base.json", R"({"$type": "EntityDefinition",
        "baseStats": {"statsEntries": {"MpMax": 50, "DamageThreshold": 1}}})");
    world.AddFile("resources/Tower.json", R"({"$base": "Base", "baseStats": {"statsEntries": {"DamageThreshold": null,
        "HpMax": {"valueCurve": {"baseValue": 100, "curve": [[0, 0], [10, 50]]}}}}})");
    EntityStats& original = engine::assets::Load<EntityDefinition>("Tower")->baseStats;

    EntityStats stats;
    std::vector<EntityStatsName> updated;
    // Subscribed before the assignment below, so the listener has to outlive the replacement of
    // the whole table.
    stats.StatsEntryUpdatedEvent.Add([&](EntityStatsEntry& entry) { updated.push_back(entry.name); });
    stats = original.Clone();
    stats.Initialize(3, true);
    stats[HpMax]->AddModifier(1, Add);

    // Level 3 lies two steps along a curve that rises 5 a step, which lifts 100 to 110; the
    // modifier adds 1.
    EXPECT_FLOAT_EQ(stats.GetStatsValue(HpMax, 0), 111);
    EXPECT_EQ(stats.GetStatsValue(MpMax, 0), 50);
    // The null in Tower.json removes the inherited entry, so the caller's fallback comes back.
    EXPECT_EQ(stats.GetStatsValue(DamageThreshold, -1), -1);
    EXPECT_THAT(updated, testing::ElementsAre(HpMax));
    EXPECT_TRUE(original[HpMax]->statModifiers().empty());

    EntityStats replicated;
    // 99 names no stat, and Add drops it.
    for (const EntityStatsName name : {MpMax, static_cast<EntityStatsName>(99)}) {
        const auto entry = std::make_shared<EntityStatsEntry>(name);
        entry->OverrideValue(8);
        replicated.Add(entry);
    }
    stats.OverrideStats(replicated);
    EXPECT_EQ(replicated.GetAllStatsEntries().size(), 1u);
    EXPECT_EQ(stats.GetStatsValue(MpMax, 0), 8);
}

}  // namespace
}  // namespace kestrelfall
