/*
 * Runs a profile panel and an avatar picker, each driven by the events of its view controller. The
 * profile panel stores what it is given and writes it to its widgets only when the view starts
 * showing. The picker builds one button per icon id on showing, tracks the chosen index, and on
 * closing stores the icon at that index and removes the buttons. That index links the id list, the
 * images and the selection, so their order has to agree.
 */
#include "ui/menus/older_profile_panels.h"

#include <algorithm>

#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/scene/node.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/player_info_panels.h"
#include "ui/menus/player_profile_ui_resources.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerProfilePanelController, engine::Component) {
    ENGINE_FIELDS(viewController, characterPreview, editIcon, canEdit, playerAgentIdText, playerNameText,
                  playerAvatarImage, levelProgressPanel, playerAgentId, playerName, playerAvatar, playerLevel,
                  playerExp, playerCharacterPreviewId);
}
ENGINE_TYPE(PlayerAvatarItemController, engine::Component) {
    ENGINE_FIELDS(image);
    type.Method("Select", &PlayerAvatarItemController::Select);
}
ENGINE_TYPE(PlayerChangeAvatarController, engine::Component) {
    ENGINE_FIELDS(viewController, avatarItemPrefab, avatarParent, selectedColor, unselectColor);
    type.Method("OnSelect", &PlayerChangeAvatarController::OnSelect);
    type.Method("ClearContents", &PlayerChangeAvatarController::ClearContents);
}

// The profile panel.

void PlayerProfilePanelController::OnCreate() {
    if (viewController) {
        viewController->ViewStartShowingEvent.AddUnique(this, &PlayerProfilePanelController::OnViewStartShowing);
    }
}

// Touches no widget, so it has to be called before the view starts showing to be seen in that
// showing.
void PlayerProfilePanelController::SetContent(int playerId, std::string_view name, std::string_view playerAvatarId,
                                              int level, int exp, std::string_view characterPreviewId) {
    playerAgentId = PlayerProfile::ConvertToDisplayAccountId(playerId);
    playerName = name;
    playerAvatar = PlayerProfileUIResources::LoadProfielIcon(playerAvatarId, true);
    playerLevel = level;
    playerExp = exp;
    playerCharacterPreviewId = characterPreviewId;
}

void PlayerProfilePanelController::OnViewStartShowing() {
    if (canEdit) {
        // The player's own character is looked up at each showing; without game data the preview
        // id set earlier stays.
        if (GameData* data = GameDataManager::gameData()) {
            playerCharacterPreviewId = data->charactersData().selectedCharacterId();
        }
        if (playerAgentIdText) playerAgentIdText->setText(PlayerProfile::DisplayAccountId());
    } else {
        if (playerAgentIdText) playerAgentIdText->setText(playerAgentId);
        if (playerNameText) playerNameText->setText(playerName);
        if (playerAvatarImage && playerAvatar) playerAvatarImage->sprite = playerAvatar;
        if (levelProgressPanel) {
            // Worked out from the total exp; playerLevel plays no part in it.
            levelProgressPanel->Initialize(PlayerProgressionResources::levelCurve().GetLevelProgressionInfo(
                playerExp, std::numeric_limits<int>::max()));
        }
    }
    // Comes after the branches because the player's own preview id is only settled there.
    if (characterPreview) characterPreview->LoadEntity(playerCharacterPreviewId);
    for (const auto& icon : editIcon) {
        if (icon) icon->SetActive(canEdit);
    }
}

// The avatar picker.

void PlayerAvatarItemController::Set(int index, engine::Sprite* icon, std::function<void(int)> onSelect) {
    _index = index;
    _onSelect = std::move(onSelect);
    if (image) image->sprite = icon;
}

void PlayerAvatarItemController::Select() {
    // Does nothing until Set has supplied a callback.
    if (_onSelect) _onSelect(_index);
}

void PlayerChangeAvatarController::OnCreate() {
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &PlayerChangeAvatarController::OnViewStartShowing);
    viewController->ViewStartClosingEvent.AddUnique(this, &PlayerChangeAvatarController::OnViewStartClosing);
}

void PlayerChangeAvatarController::OnViewStartShowing() {
    const std::vector<std::string>* ids = PlayerProfileUIResources::GetAllProfileIconIds();
    // Without ids or a prefab nothing is built, and the selection stays as it was.
    if (!ids || !avatarItemPrefab) return;
    for (int index = 0; index < std::ssize(*ids); ++index) {
        auto& item = engine::Instantiate(*avatarItemPrefab, avatarParent.get());
        // Added even when the item has no image, so that positions here keep matching the id list;
        // OnSelect skips the empty ones.
        _avatarImage.emplace_back(item.image.get());
        item.Set(index, PlayerProfileUIResources::LoadProfielIcon((*ids)[index], true),
                 [this](int chosen) { OnSelect(chosen); });
    }
    const PlayerAccountData* account = PlayerProfile::accountData();
    const std::optional<std::string> worn = account ? account->AvatarId() : std::nullopt;
    // Turns the worn icon into an index: the fourth id in the list gives 3. With no account, no
    // avatar or an id not in the list, the result is kNoSelection, which highlights nothing.
    const auto found = worn ? std::ranges::find(*ids, *worn) : ids->end();
    OnSelect(found == ids->end() ? kNoSelection : static_cast<int>(found - ids->begin()));
}

// Repaints every image, so the last choice loses its colour without being remembered. An index of
// -1 matches none and leaves them all in unselectColor.
void PlayerChangeAvatarController::OnSelect(int index) {
    _selectedAvatarIndex = index;
    for (int each = 0; each < std::ssize(_avatarImage); ++each) {
        if (_avatarImage[each]) _avatarImage[each]->color = each == index ? selectedColor : unselectColor;
    }
}

void PlayerChangeAvatarController::OnViewStartClosing() {
    const std::vector<std::string>* ids = PlayerProfileUIResources::GetAllProfileIconIds();
    // The list is fetched anew, so the index is checked against its present size. Any valid
    // selection is stored, including the worn icon preselected on showing; kNoSelection stores
    // nothing.
    if (ids && _selectedAvatarIndex >= 0 && _selectedAvatarIndex < std::ssize(*ids)) {
        PlayerProfile::UpdateAvatar((*ids)[_selectedAvatarIndex]);
    }
    ClearContents();
}

void PlayerChangeAvatarController::ClearContents() {
    if (avatarParent) {
        // Removes every child of the parent node, whether or not the picker made it.
        for (engine::Node& child : avatarParent->children()) child.Destroy();
    }
    // Emptied along with the buttons, so the next showing adds its images from position 0 again.
    _avatarImage.clear();
}

}  // namespace kestrelfall
