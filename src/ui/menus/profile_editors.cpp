/*
 * Lets the player change name and icon, each through a server transaction that the controller
 * holds. While the held one is in the Processing state, a second request is turned away. The name
 * goes from the input field through ValidatePlayerNameInput into UpdateRoutine, which waits and
 * then turns the transaction's final state into a look, an event and, on success, closing. The
 * icon picker sends as soon as the list's selection changes, and refreshes the worn mark on
 * success. Both start from the local profile data.
 */
#include "ui/menus/profile_editors.h"

#include <utility>

#include "backend/transactions/profile_transactions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/scene/node.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/player_profile_ui_resources.h"

namespace kestrelfall {

ENGINE_TYPE(PlayerNameEditPanelController, UIViewController) {
    ENGINE_FIELDS(updateNameSuccessfulEvent, updateNameFailedEvent, inputNameInvalidEvent, inputPlayerName,
                  stateController);
    type.Method("UpdatePlayerName", &PlayerNameEditPanelController::UpdatePlayerName);
    type.Method("Cancel", &PlayerNameEditPanelController::Cancel);
    type.Method("UpdateNameInput", &PlayerNameEditPanelController::UpdateNameInput);
}
ENGINE_TYPE(ProfileIconListItem, UIListItem) { ENGINE_FIELDS(imageIcon, equipStateIndicator); }
ENGINE_TYPE(ProfileIconListView, UIListView) { type.Method("ReloadItems", &ProfileIconListView::ReloadItems); }
ENGINE_TYPE(ProfileIconSelectionViewController, UIViewController) {
    ENGINE_FIELDS(iconListView, transactionStateController);
}

namespace {
bool IsProcessing(const std::shared_ptr<Transaction>& transaction) {
    return transaction && transaction->state() == Transaction::State::Processing;
}

/// Empty without local data.
std::string CurrentIconId() {
    GameData* data = GameDataManager::gameData();
    return data ? data->playerProfile().profileIconId() : std::string();
}

/// How many UTF-16 units the UTF-8 text takes: two for a character beyond the first plane.
int Utf16Length(std::string_view text) {
    int units = 0;
    for (const char byte : text) {
        const auto lead = static_cast<unsigned char>(byte);
        // Bytes that continue a character add nothing; its first byte carries the whole count. "é"
        // is C3 A9, so it gives 1 + 0 = 1 unit; an emoji such as F0 9F 98 80 gives 2 for F0 and
        // nothing for the other three.
        if ((lead & 0xC0) == 0x80) continue;
        units += lead >= 0xF0 ? 2 : 1;
    }
    return units;
}
}  // namespace

// The name editor.

bool PlayerNameEditPanelController::ValidatePlayerNameInput(std::string_view value) {
    // Counted in units and not in bytes, or a name of accented letters would use up the limit
    // twice as fast. A name exactly at the limit passes.
    return !PlayerProfileData::IsBlank(value) && Utf16Length(value) <= PlayerProfileData::PlayerNameCharacterLimit;
}

void PlayerNameEditPanelController::ActivateView() {
    UIViewController::ActivateView();
    if (inputPlayerName) {
        // Set on every activation along with the stored name, so an edit that was given up does
        // not come back. Without game data the old text stays.
        inputPlayerName->characterLimit = PlayerProfileData::PlayerNameCharacterLimit;
        if (GameData* data = GameDataManager::gameData()) inputPlayerName->setText(data->playerProfile().playerName());
    }
    ExitState();
}

void PlayerNameEditPanelController::OnViewReady() {
    UIViewController::OnViewReady();
    if (inputPlayerName) inputPlayerName->BeginEditingSelectingAll();
}

void PlayerNameEditPanelController::UpdateNameInput(const std::string& value) {
    if (!inputPlayerName) return;
    // What comes from elsewhere is shown whole, so that a name over the limit is refused rather than cut short.
    const int limit = std::exchange(inputPlayerName->characterLimit, 0);
    inputPlayerName->setText(value);
    inputPlayerName->characterLimit = limit;
}

void PlayerNameEditPanelController::UpdatePlayerName() {
    // A second press while the name is on its way does nothing, not even to the look.
    if (IsProcessing(_updateNameTransaction)) return;
    // Drops the look of the last attempt before this one is judged.
    ExitState();
    // Without an input field the name is empty and is refused as invalid.
    std::string name = inputPlayerName ? inputPlayerName->text() : std::string();
    if (!ValidatePlayerNameInput(name)) {
        ChangeState(State::Error_InvalidName);
        inputNameInvalidEvent.Raise();
        return;
    }
    ChangeState(State::Processing);
    auto transaction = std::make_shared<ServerTransaction_UpdatePlayerName>(std::move(name));
    // Held here for the check above and for Cancel, while the routine owns a share of its own, so
    // the transaction lives through the wait.
    _updateNameTransaction = transaction;
    Start(UpdateRoutine(std::move(transaction)));
}

engine::Routine PlayerNameEditPanelController::UpdateRoutine(std::shared_ptr<Transaction> transaction) {
    co_await transaction->StartExecute();
    switch (transaction->state()) {
        case Transaction::State::Failed:
            ChangeState(State::Error_Network);
            updateNameFailedEvent.Raise();
            break;
        case Transaction::State::Successful:
            ChangeState(State::Successful);
            updateNameSuccessfulEvent.Raise();
            Close();
            break;
        // A cancelled transaction ends here without an event; Cancel closes the view itself.
        default: break;
    }
}

void PlayerNameEditPanelController::Cancel() {
    if (_updateNameTransaction) _updateNameTransaction->Cancel();
    Close();
}

void PlayerNameEditPanelController::ChangeState(State state) {
    if (stateController) stateController->ChangeState(state);
}

void PlayerNameEditPanelController::ExitState() {
    if (stateController) stateController->Close();
}

// The icon picker.

void ProfileIconListItem::LoadContent(std::string_view iconId) {
    if (iconId.empty()) return;
    _iconId = iconId;
    if (imageIcon) {
        if (engine::Sprite* sprite = PlayerProfileUIResources::LoadProfielIcon(_iconId, true))
            imageIcon->sprite = sprite;
    }
    // Compared with the profile as it is now, which is why a reload is enough to move the mark
    // from one item to another.
    ToggleEquipStateIndicator(_iconId == CurrentIconId());
}

void ProfileIconListItem::ToggleEquipStateIndicator(bool isEquipped) {
    if (equipStateIndicator) equipStateIndicator->SetActive(isEquipped);
}

void ProfileIconListView::Initialize(const std::vector<std::string>* iconIds) {
    if (!iconIds) return;
    PopulateListItems(static_cast<int>(iconIds->size()), true);
    for (int index = 0; index < itemCount(); ++index) {
        // Item and id share an index, so PopulateListItems must not leave more items than there
        // are ids. Items of another type are passed over.
        if (auto* item = dynamic_cast<ProfileIconListItem*>(GetItemAt(index))) item->LoadContent((*iconIds)[index]);
    }
}

void ProfileIconListView::ReloadItems() {
    for (const auto& item : listItems()) {
        if (auto* icon = dynamic_cast<ProfileIconListItem*>(item.get())) icon->Reload();
    }
}

void ProfileIconListView::Select(std::string_view iconId) {
    for (int index = 0; index < itemCount(); ++index) {
        const auto* item = dynamic_cast<const ProfileIconListItem*>(GetItemAt(index));
        if (item && item->iconId() == iconId) return UIListView::Select(index);
    }
    // Otherwise the highlight of an earlier choice could stay on an icon the player does not wear.
    ClearSelection();
}

void ProfileIconSelectionViewController::OnCreate() {
    UIViewController::OnCreate();
    if (iconListView) {
        iconListView->selectionChangedEvent.AddUnique(this, &ProfileIconSelectionViewController::OnSelectionChanged);
    }
}

void ProfileIconSelectionViewController::ActivateView() {
    UIViewController::ActivateView();
    if (iconListView) {
        // The current icon is highlighted without being sent again.
        iconListView->selectionChangedEvent.Remove(this, &ProfileIconSelectionViewController::OnSelectionChanged);
        // Order matters: the items must hold their ids before Select can look for the current one.
        iconListView->Initialize(PlayerProfileUIResources::GetAllProfileIconIds());
        iconListView->Select(CurrentIconId());
        iconListView->selectionChangedEvent.AddUnique(this, &ProfileIconSelectionViewController::OnSelectionChanged);
    }
    if (transactionStateController) transactionStateController->Close();
}

void ProfileIconSelectionViewController::OnSelectionChanged(int index) {
    const auto* item =
        iconListView ? dynamic_cast<const ProfileIconListItem*>(iconListView->GetItemAt(index)) : nullptr;
    // Picking the icon already worn costs no request.
    if (item && item->iconId() != CurrentIconId()) ProcessUpdateProfileIcon(item->iconId());
}

void ProfileIconSelectionViewController::ProcessUpdateProfileIcon(const std::string& iconId) {
    if (iconId.empty() || IsProcessing(_transaction_UpdateProfileIcon)) return;
    if (transactionStateController) transactionStateController->ChangeState(TransactionState::Processing);
    // Stored before the routine starts, since IsProcessing looks at this member to turn a second
    // pick away.
    _transaction_UpdateProfileIcon = std::make_shared<ServerTransaction_UpdatePlayerProfileIcon>(iconId);
    Start(TransactionHelper::ProcessTransaction(
        _transaction_UpdateProfileIcon,
        [this] {
            if (transactionStateController) transactionStateController->ChangeState(TransactionState::Successful);
            // The whole list reloads, because the old icon has to lose its mark just as the new
            // one gains it.
            if (iconListView) iconListView->ReloadItems();
        },
        [this] {
            if (transactionStateController) transactionStateController->ChangeState(TransactionState::Failed);
        }));
}

}  // namespace kestrelfall
