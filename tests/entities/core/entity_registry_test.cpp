/*
 * Checks how entities are found by id, created by spawners and followed by a relay that passes on
 * the life cycle events of one entity. The content behind an id is written as JSON files into the
 * world, so a test decides by a template path what a spawner will create. Failures are expected as
 * logged errors and empty results, with no half-made object left in the scenes.
 */
#include "entities/arena.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/core/game_entity_factory.h"
#include "entities/core/game_entity_life_cycle_events.h"
#include "entities/core/game_entity_manager.h"
#include "entities/core/game_entity_spawner.h"
#include "entities/core/player_roster.h"
#include "entities/motion/player_controller.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Notes what spawners report to the roster: ids in the order of registration, and the character
// last given to the player.
struct RecordingRoster : engine::Component, PlayerRoster {
    std::vector<std::string> playerIds;
    GameCharacter* controlled = nullptr;

    void RegisterPlayerCharacter(GameCharacter&, const std::string& id) override { playerIds.push_back(id); }
    void SetPlayerControlledCharacter(GameCharacter* character) override { controlled = character; }
};

class EntityRegistryTest : public ArenaTest {
protected:
    /// Makes "Fighter" an entity id, with that template.
    void ListFighter(std::string_view templatePath) {
        // The id is resolved in three hops: the map leads from Fighter to FighterInfo, the info
        // names the definition and the prefab path, and the prefab file takes its content from
        // templatePath.
        world.AddFile("resources/GameEntity/GameEntityResourcesMap.json", R"({"$type": "GameEntityResourcesMap",
            "entityResourcesInfoPathLookup": {"Fighter": "FighterInfo"}})");
        world.AddFile("resources/FighterInfo.json", R"({"$type": "GameEntityResourcesInfo",
            "entityDefinition": "@Arena/FighterDefinition", "relativeEntityPrefabPath": "Fighter"})");
        // Doubled braces are how fmt writes literal ones, so the file becomes a plain object with
        // a single template entry.
        world.AddFile("resources/GameEntity/Prefabs/Fighter.json",
                      fmt::format(R"({{"template": "{}"}})", templatePath));
    }

    GameEntitySpawner& AddSpawner(const char* playerId, bool isPlayerControllable) {
        return world.Add<GameEntitySpawner>([&](GameEntitySpawner& spawner) {
            spawner.characterId = "Fighter";
            spawner.playerId = playerId;
            spawner.isPlayerControllable = isPlayerControllable;
        });
    }

    // Dereferenced unchecked, so the arena must already hold a manager when this member is
    // initialised.
    GameEntityManager& manager = *GameEntityManager::Find();
};

TEST_F(EntityRegistryTest, FollowsAnEntityThroughItsIdsAndItsLife) {
    Watch(manager.EntityHurtEvent, "hurt");
    Watch(manager.EntityDeathEvent, "death");
    GameEntity& entity = AddDummy();
    world.Step();
    // Registering an entity again must change nothing: below, one hurt and one death are each
    // heard once, and the list has one entry.
    manager.RegisterEntity(entity);

    // Both a new id and an empty one must release the old id, or the lookup of "a" would still
    // find the entity.
    for (const char* next : {"b", ""}) {
        entity.SetEntityId("a");
        EXPECT_EQ(manager.FindEntity("a"), &entity);
        entity.SetEntityId(next);
        EXPECT_EQ(manager.FindEntity("a"), nullptr);
    }
    entity.Hurt(1.0f);
    entity.Kill();
    EXPECT_THAT(Heard(), ElementsAre("hurt", "death"));
    // A dead entity stays listed, since it may respawn; it leaves the list when its node is
    // destroyed.
    EXPECT_EQ(manager.entities().size(), 1u);

    entity.node().DestroyNow();
    EXPECT_THAT(manager.entities(), IsEmpty());
}

TEST_F(EntityRegistryTest, ASpawnerMakesAndHandsOverOneCharacter) {
    ListFighter("Arena/Fighter");
    auto& roster = world.Add<RecordingRoster>();
    GameEntitySpawner& mine = AddSpawner("me", true);
    GameEntitySpawner& idle = AddSpawner("idle", false);
    idle.shouldOverrideTeam = true;
    idle.overriddenTeam = 2;
    idle.node().setPosition({4, 0, 0});
    // Initialised by hand ahead of the step that starts the other spawner. The step must not
    // create a second character here, so "me" is registered once and comes first.
    mine.Initialize();
    world.Step();

    EXPECT_THAT(roster.playerIds, ElementsAre("me", "idle"));
    // Both characters are registered, but control and input polling go to the controllable one.
    EXPECT_EQ(roster.controlled, manager.FindEntity("me"));
    EXPECT_TRUE(mine.entity()->node().Get<PlayerController>()->canPollInput);
    const GameEntity& other = *idle.entity();
    EXPECT_FALSE(other.node().Get<PlayerController>()->canPollInput);
    EXPECT_EQ(std::tuple(other.teamId, other.hp(), other.node().position().x), std::tuple(2, 100.0f, 4.0f));
}

TEST_F(EntityRegistryTest, MissingContentIsLoggedAndLeavesNothingBehind) {
    // The id resolves properly here, but its prefab is a weapon without any GameEntity, so the
    // failure comes after instantiation.
    ListFighter("Arena/Weapon");
    EXPECT_EQ(GameEntityFactory::InstantiateEntity("Nobody"), nullptr);
    GameEntitySpawner& spawner = AddSpawner("me", true);
    world.Step(2);
    EXPECT_FALSE(spawner.entity());
    // The wrongly typed instance has to be removed again; a weapon found in the scenes would be
    // its remains.
    EXPECT_EQ(engine::FindInScenes<ProjectileWeapon>(), nullptr);
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Failed to load entity prefab of Nobody",
                                                    "Cannot find GameEntity component in the instantiated entity."));
}

TEST_F(EntityRegistryTest, TheRelayFollowsOneEntityAndTellsArrivingDeadFromDying) {
    GameCharacter& first = AddFighter();
    auto& relay = world.Add<GameCharacterLifeCycleEvents>([&](auto& events) { events.entity = first; });
    Watch(relay.hurtEvent, "hurt");
    Watch(relay.deathEvent, "death");
    Watch(relay.initialDeathEvent, "arrived dead");
    Watch(relay.respawnedEvent, "respawned");
    Watch(relay.ultimateChargeCompletedEvent, "full");
    // The relay was already given this entity, so initialising it again must not subscribe twice;
    // each event below is heard once.
    relay.Initialize(&first);
    // Taking 100 damage also fills the victim's ultimate charge, which is why "full" is heard
    // between the hurt and the death.
    first.Hurt(100.0f);
    first.Kill();
    first.Respawn();
    EXPECT_THAT(Heard(), ElementsAre("hurt", "full", "death", "respawned"));

    GameEntity& second = AddDummy();
    // Following the second entity drops the first, whose next hurt goes unheard. The first had
    // been hurt before it died, the second had not, and its death is reported through the initial
    // death event instead.
    relay.Initialize(&second);
    first.Hurt(100.0f);
    second.Kill();
    EXPECT_THAT(Heard(), ElementsAre("arrived dead"));
}

}  // namespace
}  // namespace kestrelfall
