/*
 * Opens and closes two panels on events of the character that the local player controls. Each
 * panel remembers the character it listens to, and on a change it unhooks from the old one before
 * it hooks onto the new. The respawn panel also reads its character's countdown every late frame
 * while it is open, and closes when the game finishes.
 */
#include "ui/hud/player_panels.h"

#include "content/resources/entity_definition.h"
#include "content/resources/game_ui_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "entities/core/game_character.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerRespawnStandbyPanelController, UIViewController) {
    type.Field("textTimer", &PlayerRespawnStandbyPanelController::textTimer);
    type.Field("timerStringFormat", &PlayerRespawnStandbyPanelController::timerStringFormat);
}

void PlayerRespawnStandbyPanelController::OnFirstFrame() {
    hud::FollowGameState(this, &PlayerRespawnStandbyPanelController::OnGameStateChanged);
    hud::FollowControlledCharacter(this, &PlayerRespawnStandbyPanelController::OnCharacterChanged);
}

void PlayerRespawnStandbyPanelController::OnCharacterChanged(GameEntity* character) {
    // Without this, the death of a character that the player no longer controls would still open
    // the panel.
    if (GameEntity* previous = _selectedPlayerEntity.get()) {
        previous->RespawnBeginEvent.RemoveAll(this);
        previous->RespawnedEvent.RemoveAll(this);
    }
    _selectedPlayerEntity = character;
    if (!character) return;
    character->RespawnBeginEvent.Add(this, &PlayerRespawnStandbyPanelController::OnRespawnBegin);
    character->RespawnedEvent.Add(this, &PlayerRespawnStandbyPanelController::Close);
}

void PlayerRespawnStandbyPanelController::OnGameStateChanged(GameState state) {
    if (state == GameState::Finished) Close();
}

void PlayerRespawnStandbyPanelController::OnRespawnBegin() {
    // A respawn that begins outside a running game, such as after `Finished` has closed the panel,
    // doesn't open it again.
    if (GameCore::IsGameInProgress()) Show();
}

void PlayerRespawnStandbyPanelController::OnLateFrame() {
    if (viewState() == ViewState::Closed || !_selectedPlayerEntity || !textTimer) return;
    _timer.Show(*textTimer, _selectedPlayerEntity->respawnCountdown(), timerStringFormat);
}

ENGINE_TYPE(UltimateCutInPanelController, UIViewController) {
    type.Field("imageCharacter", &UltimateCutInPanelController::imageCharacter);
}

void UltimateCutInPanelController::OnFirstFrame() {
    hud::FollowControlledCharacter(this, &UltimateCutInPanelController::OnCharacterChanged);
}

void UltimateCutInPanelController::OnCharacterChanged(GameEntity* character) {
    if (_selectedPlayerCharacter) _selectedPlayerCharacter->UltimateUnleashedEvent.RemoveAll(this);
    // An entity that is no `GameCharacter` gives null here, just as no entity does, and the panel
    // then listens to nothing.
    _selectedPlayerCharacter = dynamic_cast<GameCharacter*>(character);
    if (!_selectedPlayerCharacter) return;
    _selectedPlayerCharacter->UltimateUnleashedEvent.Add(this, &UltimateCutInPanelController::OnUltimateUnleashed);
}

void UltimateCutInPanelController::OnUltimateUnleashed() { ShowCutIn(*_selectedPlayerCharacter); }

// The panel opens even where the image or the definition is absent; the image then keeps the
// sprite it had.
void UltimateCutInPanelController::ShowCutIn(const GameCharacter& character) {
    if (imageCharacter && character.definition) {
        imageCharacter->sprite = GameUIResources::LoadCharacterCutInSprite(character.definition->entityId);
    }
    Show();
}

}  // namespace kestrelfall
