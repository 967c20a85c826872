/*
 * Carries an entity's state from a peer that has it to one that must build its own copy. On the
 * writing side most of that state is taken from the live entity at each Write; on the other side
 * Read fills plain fields. The two must go through the same values in the same order, because the
 * reads go by position alone. A virtual pair of methods lets the character token put its own
 * values in the middle, and its execution states follow at the end.
 */
#include "netmatch/tokens/entity_tokens.h"

#include <algorithm>

#include "engine/net/packet.h"
#include "engine/net/properties.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/core/status_effect_object.h"
#include "entities/motion/character_action_controller.h"
#include "match/session/session_tokens.h"

namespace kestrelfall {
namespace {

using engine::PacketReader;
using engine::PacketWriter;

/// For stats, status effects and ability slots alike: far more than an entity has.
constexpr int kMaxListLength = 64;

// Without an entity only a zero count travels, which ReadStats turns into empty stats. Each stat
// is sent as its final value, so the reader overrides with that one number.
void WriteStats(const GameEntity* entity, PacketWriter& packet) {
    if (!entity) return packet.WriteCount(0);
    const std::vector<EntityStatsEntry*> entries = entity->entityStats().GetAllStatsEntries();
    packet.WriteCount(entries.size());
    for (const EntityStatsEntry* entry : entries) {
        packet.WriteInt(static_cast<int>(entry->name));
        packet.WriteFloat(entry->finalValue());
    }
}

EntityStats ReadStats(PacketReader& packet) {
    EntityStats stats;
    for (int left = packet.ReadCount(kMaxListLength); left > 0; --left) {
        const auto entry = std::make_shared<EntityStatsEntry>(engine::properties::ReadMember<EntityStatsName>(packet));
        entry->OverrideValue(packet.ReadFloat());
        if (packet.isOk()) stats.Add(entry);
    }
    return stats;
}

void WriteStatusEffects(const GameEntity* entity, PacketWriter& packet) {
    if (!entity || !entity->statusEffectController) return packet.WriteCount(0);
    const auto& effects = entity->statusEffectController->createdEffectObjects();
    // Counts just the effects that the loop below writes: with three objects, one of them null,
    // the count is 2 and two triples follow. A count of 3 would make the reader take the equipment
    // for an effect.
    packet.WriteCount(std::ranges::count_if(effects, [](const auto& effect) { return static_cast<bool>(effect); }));
    for (const auto& effect : effects) {
        if (!effect) continue;
        packet.WriteInt(static_cast<int>(effect->effectType()));
        packet.WriteFloat(effect->startTime);
        packet.WriteFloat(effect->duration);
    }
}

std::vector<StatusEffectInitializationStats> ReadStatusEffects(PacketReader& packet) {
    std::vector<StatusEffectInitializationStats> effects(packet.ReadCount(kMaxListLength));
    for (auto& effect : effects) {
        // Braces fix the order of the reads, left to right; as arguments of a plain call they
        // could run in any order.
        effect = {engine::properties::ReadMember<StatusEffectType>(packet), packet.ReadFloat(), packet.ReadFloat()};
    }
    return effects;
}

}  // namespace

// Team and level are copied here and stay as they were, whereas hp, position, stats and effects
// are read at each Write.
NetworkGameEntitySetupToken::NetworkGameEntitySetupToken(GameEntity& entity, std::string definitionId)
    : teamId(entity.teamId), entityLevel(entity.level()), entityDefinitionId(std::move(definitionId)), entity(entity) {}

void NetworkGameEntitySetupToken::Write(PacketWriter& packet) {
    packet.WriteInt(teamId);
    packet.WriteInt(entityLevel);
    packet.WriteBool(entity && entity->isDestroyed());
    for (const auto* text : {&entityId, &displayName, &entityDefinitionId, &sceneObjectId}) packet.WriteString(*text);
    packet.WriteVec3(entity ? entity->node().position() : engine::Vec3());
    packet.WriteVec3(entity ? engine::ToEuler(entity->node().rotation()) : engine::Vec3());
    WriteStats(entity.get(), packet);
    // A virtual call: for a player's character, mp and ultimate charge go out here, right after hp
    // and ahead of the status effects. Read makes its virtual call at the same place.
    WriteInitializationStats(packet);
    WriteStatusEffects(entity.get(), packet);
    ProtocolTokenUtils::WriteEquipments(equipments, packet);
}

void NetworkGameEntitySetupToken::Read(PacketReader& packet) {
    teamId = packet.ReadInt();
    entityLevel = packet.ReadInt();
    isEntityDestroyed = packet.ReadBool();
    for (auto* text : {&entityId, &displayName, &entityDefinitionId, &sceneObjectId}) *text = packet.ReadString();
    position = packet.ReadVec3();
    rotationAngles = packet.ReadVec3();
    // One NaN or infinite coordinate is enough to fail the packet.
    if (!engine::IsFinite(position) || !engine::IsFinite(rotationAngles)) packet.Fail();
    entityStats = ReadStats(packet);
    ReadInitializationStats(packet);
    statusEffectStatsList = ReadStatusEffects(packet);
    equipments = ProtocolTokenUtils::ReadEquipments(packet);
}

void NetworkGameEntitySetupToken::WriteInitializationStats(PacketWriter& packet) const {
    packet.WriteFloat(entity ? entity->hp() : 0.0f);
}

void NetworkGameEntitySetupToken::ReadInitializationStats(PacketReader& packet) {
    initializationStats = std::make_shared<GameEntityInitializationStats>();
    initializationStats->hp = packet.ReadFloat();
}

NetworkPlayerCharacterSetupToken::NetworkPlayerCharacterSetupToken(GameCharacter& character, std::string definitionId,
                                                                   std::string playerId, std::string playerName)
    : NetworkGameEntitySetupToken(character, std::move(definitionId)) {
    entityId = std::move(playerId);
    displayName = std::move(playerName);
}

GameCharacter* NetworkPlayerCharacterSetupToken::character() const { return entity.As<GameCharacter>(); }

void NetworkPlayerCharacterSetupToken::Write(PacketWriter& packet) {
    NetworkGameEntitySetupToken::Write(packet);
    if (!character() || !character()->actionController) return packet.WriteCount(0);
    const auto& actions = character()->actionController->equippedActions;
    packet.WriteCount(actions.size());
    // An empty slot is sent as false and not skipped, since the place in the list is the slot's
    // index: started, empty, started travels as true, false, true.
    for (const auto& action : actions) packet.WriteBool(action && action->isStarted());
}

void NetworkPlayerCharacterSetupToken::Read(PacketReader& packet) {
    NetworkGameEntitySetupToken::Read(packet);
    abilityActionExecutionStates.resize(packet.ReadCount(kMaxListLength));
    // A vector of bool hands out temporary proxies, to which auto& would not bind.
    for (auto&& isStarted : abilityActionExecutionStates) isStarted = packet.ReadBool();
}

void NetworkPlayerCharacterSetupToken::WriteInitializationStats(PacketWriter& packet) const {
    NetworkGameEntitySetupToken::WriteInitializationStats(packet);
    packet.WriteFloat(character() ? character()->mp() : 0.0f);
    packet.WriteFloat(character() ? character()->ultimateCharge() : 0.0f);
}

void NetworkPlayerCharacterSetupToken::ReadInitializationStats(PacketReader& packet) {
    NetworkGameEntitySetupToken::ReadInitializationStats(packet);
    // The base has just stored the stats object with hp; the character's own object is built from
    // it and takes its place, so the base must read first.
    const auto stats = std::make_shared<GameCharacterInitializationStats>(initializationStats.get());
    stats->mp = packet.ReadFloat();
    stats->ultimateCharge = packet.ReadFloat();
    initializationStats = stats;
}

}  // namespace kestrelfall
