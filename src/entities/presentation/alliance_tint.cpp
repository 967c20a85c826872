/*
 * Works out each late frame which side the node belongs to and recolours the renderers beside it
 * when that side changes. Enabling drops the cached parents, the next late frame searches for them
 * again, and the result goes through the match context to a colour. The last side shown outlives a
 * disable, so a reused node that comes back on the same side is not painted again.
 */
#include "entities/presentation/alliance_tint.h"

#include "engine/core/registry.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/scene/node.h"
#include "entities/combat/damage_trigger.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(AllianceTint, engine::Component) {
    type.Field("allyColor", &AllianceTint::allyColor);
    type.Field("enemyColor", &AllianceTint::enemyColor);
    type.Field("neutralColor", &AllianceTint::neutralColor);
}

/// A pooled copy gets its new parent and owner only after it is enabled, so the search waits for the late hook.
void AllianceTint::OnEnable() {
    _entity = nullptr;
    _damageTrigger = nullptr;
}

void AllianceTint::OnLateFrame() {
    using enum EntityAllianceType;
    const EntityAllianceType alliance = FindAlliance();
    // The optional starts empty and so differs from every side, which makes the first late frame
    // paint even when the answer is Neutral.
    if (std::exchange(_shown, alliance) == alliance) return;
    Paint(alliance == Ally ? allyColor : alliance == Enemy ? enemyColor : neutralColor);
}

EntityAllianceType AllianceTint::FindAlliance() {
    // The search repeats every late frame until a parent of either kind turns up, and then stops
    // until the next enable.
    if (!_entity && !_damageTrigger) {
        _entity = node().GetInParents<GameEntity>();
        _damageTrigger = node().GetInParents<DamageTrigger>();
    }
    // An entity above the node wins over a damage trigger. The trigger's owner is read afresh each
    // time, so an owner assigned late still changes the colour.
    const GameEntity* owner = _entity || !_damageTrigger ? _entity.get() : _damageTrigger->ownerEntity.get();
    return owner ? match_context::AllianceOf(owner->teamId) : EntityAllianceType::Neutral;
}

void AllianceTint::Paint(engine::Color color) {
    if (auto* mesh = node().Get<engine::MeshRenderer>()) mesh->setColor(color.WithAlpha(mesh->color().a));
    if (auto* particles = node().Get<engine::ParticleSystem>()) particles->tint = color;
    if (auto* strip = node().Get<engine::StripRenderer>()) {
        // Each stop keeps its own alpha, so a trail that fades from 1 to 0 still fades after it
        // takes the new colour.
        for (engine::Color& stop : strip->color.colors) stop = color.WithAlpha(stop.a);
    }
}

}  // namespace kestrelfall
