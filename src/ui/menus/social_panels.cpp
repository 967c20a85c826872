/*
 * Runs the friends screens of the menu: a list of friends with party invites, and pages for friend
 * requests, suggested players and a search by agent id. A press or the opening of a view starts a
 * backend fetch; the answer is turned into pooled rows, and each row reports back to its owner
 * through callbacks handed to its SetRow. Answers can arrive late or out of order, so each screen
 * remembers which fetch is current and drops the others. Rows are reused, so a row's pending
 * callbacks also compare the player id they were started for. Deleting, accepting, rejecting or
 * asking changes the lists only after the backend has agreed.
 */
#include "ui/menus/social_panels.h"

#include <fmt/core.h>

#include <algorithm>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/friends.h"
#include "backend/transactions/server_transactions.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "framework/services/object_pool.h"
#include "framework/views/view_controller.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/small_widgets.h"
#include "ui/menus/main_menu_indicator.h"
#include "ui/menus/network_player_profile_view_controller.h"
#include "ui/menus/party_inviter.h"
#include "ui/menus/player_profile_ui_resources.h"

namespace kestrelfall {

// A row knows nothing of the list that owns it. It reports selection and deletion by its current
// index, and profile presses by account id, through the three callbacks SetRow stores; the index
// therefore has to be renewed with SetIndex whenever rows move.
ENGINE_TYPE(FriendRowController, engine::Component) {
    ENGINE_FIELDS(selection, indexText, inviteButton, inviteButtonText, deleteButton, profileImage, playerName,
                  playerStatus, InfoGroupNormal, InfoGroupSelect, statusOnlineColor, statusOfflineColor);
    type.Method("SelectRow", &FriendRowController::SelectRow);
    type.Method("OnDelete", &FriendRowController::OnDelete);
    type.Method("Profile", &FriendRowController::Profile);
    type.Method("Invite", &FriendRowController::Invite);
}

// The same row serves requests, suggestions and search results; the mode given to SetRow decides
// which buttons show. The owner learns of success through one callback and of a refusal through an
// optional second one.
ENGINE_TYPE(FriendRequestRowController, engine::Component) {
    ENGINE_FIELDS(playerName, playerStatus, profileImage, sendRequestButton, acceptRequestButton, rejectRequestButton,
                  statusOnlineColor, statusOfflineColor);
    type.Method("OnSendRequest", &FriendRequestRowController::OnSendRequest);
    type.Method("OnAcceptRequest", &FriendRequestRowController::OnAcceptRequest);
    type.Method("OnRejectRequest", &FriendRequestRowController::OnRejectRequest);
    type.Method("Profile", &FriendRequestRowController::Profile);
}

// Keeps the fetched accounts and their rows in two vectors that are addressed by the same index,
// so a change to one has to be made to the other. The accounts are also read by the social screen,
// to tell who is already a friend.
ENGINE_TYPE(FriendListController, engine::Component) {
    ENGINE_FIELDS(canEditList, friendRowPrefab, friendListScrollRect, friendListStatus, friendProfileEvent);
    type.Method("ShowFriendList", &FriendListController::ShowFriendList);
}

// Three guards keep late answers off the pages: _search for searches, _requestFetch for request
// lists, and the identity of the stored transaction for suggestions. A new fetch on one of these
// pages has to renew its guard, or an older answer could overwrite a newer one.
ENGINE_TYPE(MainPanelController_Social, engine::Component) {
    ENGINE_FIELDS(viewController, friendListController, mainMenuIndicator, friendRequestRowPrefab, agentId,
                  searchInputField, clearSearchTextButton, friendRequestIndicator, friendTab, requestTab, suggestionTab,
                  searchPage, friendListPage, requestPage, suggestionPage, searchScrollRect, requestScrollRect,
                  suggestionScrollRect, searchResultStatus, requestsStatus, suggestionStatus);
    type.Method("OnFriendTabPress", &MainPanelController_Social::OnFriendTabPress);
    type.Method("OnRequestTabPress", &MainPanelController_Social::OnRequestTabPress);
    type.Method("OnSuggestionTabPress", &MainPanelController_Social::OnSuggestionTabPress);
    type.Method("OnSearchButtonPress", &MainPanelController_Social::OnSearchButtonPress);
    type.Method("OnClearSearchButtonPress", &MainPanelController_Social::OnClearSearchButtonPress);
    type.Method("OnClearSearchTextButtonPress", &MainPanelController_Social::OnClearSearchTextButtonPress);
    type.Method("OnInsertSearchText", &MainPanelController_Social::OnInsertSearchText);
}

ENGINE_TYPE(FriendQuickPageController, engine::Component) { ENGINE_FIELDS(viewController, friendListController); }

namespace {

// Scene references may be unset, so this helper and the two below do nothing on an empty one.
// Callers can then update a whole row or page without testing each widget.
void SetText(const engine::Ref<engine::Text>& text, std::string_view value) {
    if (text) text->setText(value);
}

void Show(const engine::Ref<engine::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

// Turns off the whole node that carries the control, not just the control. A reference to a plain
// node takes the overload above, since a non-template function wins over an equally good template.
template <class Control>
void Show(const engine::Ref<Control>& control, bool shown) {
    if (control) control->node().SetActive(shown);
}

void LoadAvatar(const engine::Ref<engine::Image>& image, const std::string& avatarId) {
    if (!image) return;
    if (engine::Sprite* sprite = PlayerProfileUIResources::LoadProfielIcon(avatarId, true)) image->sprite = sprite;
}

void ShowLastOnline(const engine::Ref<engine::Text>& text, const std::string& lastHour, engine::Color online,
                    engine::Color offline) {
    if (!text) return;
    text->setText(LastOnlineText(lastHour));
    // Uses the same test as LastOnlineText, so that words and colour agree: "20 seconds ago" reads
    // "Online" in the online colour, "3 hours ago" reads "Last online 3 hours ago" in the offline
    // one. A change to one test needs the same change in the other.
    text->color = lastHour.find("seconds") != std::string::npos ? online : offline;
}

std::string AvatarOf(const PlayerAccountResponse& player) { return player.AvatarId().value_or(""); }

// Matches on account id alone, so two records of one player count as the same even if name or last
// login differ.
bool Lists(const std::vector<PlayerAccountResponse>& players, int accountId) {
    return std::ranges::find(players, accountId, &PlayerAccountResponse::AccountId) != players.end();
}

engine::Node* ContentOf(const engine::Ref<engine::ScrollView>& list) {
    return list && list->content ? &list->content->node() : nullptr;
}

}  // namespace

std::string LastOnlineText(const std::string& lastHour) {
    return lastHour.find("seconds") != std::string::npos ? "Online" : "Last online " + lastHour;
}

// Friend rows.

void FriendRowController::SetRow(int index, int playerId, const std::string& displayName, const std::string& lastHour,
                                 bool canEdit, const std::string& avatarId, IndexCallback onSelectRow,
                                 IndexCallback onDeletePlayer, IndexCallback onFriendProfile) {
    SetIndex(index);
    _playerId = playerId;
    _canEdit = canEdit;
    _displayName = displayName;
    SetText(playerName, displayName);
    LoadAvatar(profileImage, avatarId);
    CheckInviteStatus();
    ShowLastOnline(playerStatus, lastHour, statusOnlineColor, statusOfflineColor);
    OnSelectRow = std::move(onSelectRow);
    OnDeletePlayer = std::move(onDeletePlayer);
    OnFriendProfile = std::move(onFriendProfile);
}

// The index counts from 0 and the label from 1: index 0 shows "1". OnDeletePlayer calls this for
// the rows that remain, which keeps both the label and the index sent to the callbacks right.
void FriendRowController::SetIndex(int index) {
    _index = index;
    SetText(indexText, std::to_string(index + 1));
}

// Only a friend who has not joined and has no invite pending can be invited; in the other two
// states the button stays visible as a label but cannot be pressed. The list calls this again on
// lobby events.
void FriendRowController::CheckInviteStatus() {
    Show(inviteButton, true);
    switch (LobbyManager::GetPlayerStatus(_playerId)) {
        case LobbyStatus::WaitingInvite: return SetInviteButtonStatus(false, inviteStatusWaiting);
        case LobbyStatus::Joined: return SetInviteButtonStatus(false, inviteStatusJoined);
        case LobbyStatus::NotJoin: return SetInviteButtonStatus(true, inviteStatusNotJoin);
    }
}

void FriendRowController::SetInviteButtonStatus(bool interactable, std::string_view status) {
    if (inviteButton) inviteButton->interactable = interactable;
    SetText(inviteButtonText, status);
}

// In an editable list the delete button takes the place of the number; otherwise the number stays.
// The visuals are opened before the callback runs, because the list may answer by closing this
// same row when it is pressed a second time.
void FriendRowController::SelectRow() {
    Show(indexText, !_canEdit);
    Show(deleteButton, _canEdit);
    Show(selection, true);
    Show(InfoGroupSelect, true);
    Show(InfoGroupNormal, false);
    if (OnSelectRow) OnSelectRow(_index);
}

// Restores the resting look, in which the number shows whether or not the list can be edited.
// Calling it on a row that is already closed changes nothing, which the list relies on when it
// moves the selection.
void FriendRowController::DeSelectRow() {
    Show(indexText, true);
    Show(deleteButton, false);
    Show(selection, false);
    Show(InfoGroupSelect, false);
    Show(InfoGroupNormal, true);
}

// Two answers have to come before anything is removed: the player's Yes, then the backend's
// consent. The handle to this row is tested again at each stage, since the row may have been
// recycled or destroyed in between.
void FriendRowController::OnDelete() {
    const engine::Ref<FriendRowController> self(this);
    MessageBoxComponent::messageBox().Show(
        "Delete Friend", fmt::format("Are you sure you want to remove {} from your friend list?", _displayName),
        MessageBoxButtons::YesNo, [self](MessageBoxResult result) {
            if (!self || result != MessageBoxResult::Yes) return;
            // The id is copied when the player confirms, so the success callback can tell whether
            // the row still stands for that friend. If the pool has since given the row to someone
            // else, the ids differ and no other friend is taken out of the list.
            const int playerId = self->_playerId;
            // The row goes only once the backend has let the friend go; a refusal shows its box, and the list is
            // fetched again so that it shows what the backend holds.
            Friend::DeleteFriend(
                playerId,
                [self](const VorqError&) {
                    // The list is found through the node's parents, because a row holds no pointer
                    // to it. A row that is no longer under a list finds none, and nothing is
                    // fetched.
                    if (auto* list = self ? self->node().GetInParents<FriendListController>() : nullptr) {
                        list->ShowFriendList();
                    }
                },
                [self, playerId](const VorqResponse&) {
                    if (self && self->_playerId == playerId && self->OnDeletePlayer) self->OnDeletePlayer(self->_index);
                });
        });
}

void FriendRowController::Profile() {
    if (OnFriendProfile) OnFriendProfile(_playerId);
}

void FriendRowController::Invite() {
    // The button is locked before the inviter is called, so a second press cannot send the invite
    // twice. The next CheckInviteStatus replaces this provisional text with what the lobby
    // reports.
    SetInviteButtonStatus(false, inviteStatusWaiting);
    if (PartyInviter* inviter = PartyInviter::current()) inviter->InviteMatch(_playerId);
}

// Request and search rows.

void FriendRequestRowController::SetRow(int playerId, const std::string& displayName, const std::string& lastHour,
                                        const std::string& avatarId, FriendRequestMode mode, bool isInteractable,
                                        ResultCallback callback, std::function<void(int)> onFriendProfile,
                                        FailureCallback onFailure) {
    _playerId = playerId;
    // A reused row may still carry the wait of its former player. Clearing it here is what lets
    // the callbacks in Act simply return when the ids differ, without having to unlock anything.
    _waiting = false;
    OnResult = std::move(callback);
    _onFailure = std::move(onFailure);
    OnFriendProfile = std::move(onFriendProfile);
    SetText(playerName, displayName);
    LoadAvatar(profileImage, avatarId);
    ShowLastOnline(playerStatus, lastHour, statusOnlineColor, statusOfflineColor);
    const bool request = mode == FriendRequestMode::REQUEST;
    Show(sendRequestButton, !request);
    Show(acceptRequestButton, request);
    Show(rejectRequestButton, request);
    SetButtonsInteractable(true);
    // Has to follow SetButtonsInteractable(true), which would otherwise enable the send button
    // again. A search that finds the player's own account, or a friend, passes false here, and the
    // row shows with its send button locked.
    if (sendRequestButton) sendRequestButton->interactable = isInteractable;
}

void FriendRequestRowController::SetButtonsInteractable(bool interactable) {
    for (const auto* button : {&sendRequestButton, &acceptRequestButton, &rejectRequestButton}) {
        if (*button) (*button)->interactable = interactable;
    }
}

void FriendRequestRowController::OnSendRequest() { Act(&Friend::SendFriendRequest); }
void FriendRequestRowController::OnAcceptRequest() { Act(&Friend::AcceptFriendRequest); }
void FriendRequestRowController::OnRejectRequest() { Act(&Friend::RejectFriendRequest); }

// Shared path of send, accept and reject, which differ only in the backend function passed in. One
// action may be in flight per row: _waiting refuses further presses and the buttons are locked
// until the answer. A refusal unlocks the row for another try; success takes it out of its list
// and gives it back to the pool.
void FriendRequestRowController::Act(void (*action)(int, VorqErrorCallback, VorqResponseCallback<VorqResponse>)) {
    if (_waiting) return;
    _waiting = true;
    SetButtonsInteractable(false);
    const engine::Ref<FriendRequestRowController> self(this);
    const int playerId = _playerId;
    action(
        playerId,
        [self, playerId](const VorqError&) {
            // The row now stands for another player, and SetRow has already reset its state;
            // unlocking it here could end a wait that belongs to that player.
            if (!self || self->_playerId != playerId) return;
            self->_waiting = false;
            self->SetButtonsInteractable(true);
            if (self->_onFailure) self->_onFailure();
        },
        [self, playerId](const VorqResponse&) {
            if (!self || self->_playerId != playerId) return;
            self->_waiting = false;
            // Detaching comes before the callback, so that ClearRows, should the owner call it
            // meanwhile, passes over this row. Act recycles it itself below, and it must not go
            // back to the pool twice.
            self->node().SetParent(nullptr);
            // The callback is copied to a local first, so it stays valid while it runs even if the
            // owner's reaction fills this row again or destroys it. For the same reason the handle
            // is tested once more before recycling.
            const auto onResult = self->OnResult;
            if (onResult) onResult(*self);
            if (self) ObjectPool::Recycle(self.get());
        });
}

void FriendRequestRowController::Profile() {
    if (OnFriendProfile) OnFriendProfile(_playerId);
}

// The friend list.

engine::Node* FriendListController::content() const { return ContentOf(friendListScrollRect); }

void FriendListController::ShowStatus(bool shown) { Show(friendListStatus, shown); }

// Gives the rows back to the pool instead of destroying them, and empties both vectors together so
// that their indices stay in step.
void FriendListController::ClearFriendList() {
    for (const auto& row : _rows) {
        if (row) ObjectPool::Recycle(row.get());
    }
    _rows.clear();
    _friendList.clear();
}

// Empties the list at once and fills it when the answer comes, with the "empty" text hidden
// meanwhile so that it is not shown before the answer is known. Selection starts over, because the
// old index would point at a row that is gone.
void FriendListController::ShowFriendList() {
    lastSelectedRow = -1;
    startRefreshTime = engine::Clock::time();
    toggleSelect = true;
    ShowStatus(false);
    ClearFriendList();
    // Each call takes a new number and the answer must still match it. If the tab is pressed twice
    // and the calls take 4 and 5, the answer to 4 is dropped even if it arrives last.
    const int request = ++_request;
    const engine::Ref<FriendListController> self(this);
    Friend::GetFriendList([self, request](const FriendListResponse& reply) {
        if (self && self->_request == request) self->LoadFriendList(reply.FriendList);
    });
}

void FriendListController::LoadFriendList(const std::vector<PlayerAccountResponse>& friends) {
    ClearFriendList();
    _friendList = friends;
    ShowStatus(_friendList.empty());
    // Without a prefab no rows are made, but the accounts are kept, so friendList() still serves
    // the checks on the suggestion and search pages.
    if (!friendRowPrefab) return;
    for (int index = 0; index < static_cast<int>(_friendList.size()); ++index) {
        const PlayerAccountResponse& player = _friendList[index];
        auto* row = ObjectPool::Spawn(friendRowPrefab, ObjectPool::Placement(content()));
        if (!row) continue;
        row->node().name = "Friend " + std::to_string(index + 1);
        // Sets the place on screen from the index instead of relying on where the pool puts a row,
        // so the order seen is the order received.
        row->node().setSiblingIndex(index);
        const engine::Ref<FriendListController> self(this);
        row->SetRow(
            index, player.AccountId, player.DisplayName, player.LastLogin, canEditList, AvatarOf(player),
            [self](int at) {
                if (self) self->OnSelectRow(at);
            },
            [self](int at) {
                if (self) self->OnDeletePlayer(at);
            },
            [self](int playerId) {
                if (self) self->friendProfileEvent.Raise(playerId);
            });
        // A pooled row can come back with the selected look it had when it was recycled, and
        // SetRow leaves that alone.
        row->DeSelectRow();
        _rows.emplace_back(row);
    }
}

void FriendListController::OnCreate() {
    // The accept event also passes a bool, which UpdateInviteStatus does not take, so a lambda
    // drops it. The other two events match the method and bind it directly.
    LobbyManager::OnLobbyAcceptInviteEvent().Add(this, [this](int playerId, bool) { UpdateInviteStatus(playerId); });
    LobbyManager::OnLobbyLeaveEvent().Add(this, &FriendListController::UpdateInviteStatus);
    LobbyManager::OnPlayerKickEvent().Add(this, &FriendListController::UpdateInviteStatus);
}

// The lobby events do not belong to this component, so its handlers have to be taken off before it
// goes. RemoveAll by owner also catches the lambda, which could not be named for removal.
void FriendListController::OnDestroy() {
    LobbyManager::OnLobbyAcceptInviteEvent().RemoveAll(this);
    LobbyManager::OnLobbyLeaveEvent().RemoveAll(this);
    LobbyManager::OnPlayerKickEvent().RemoveAll(this);
}

void FriendListController::OnFrame() {
    if (engine::Clock::time() - startRefreshTime <= kInviteRefreshSeconds) return;
    for (const auto& row : _rows) {
        if (row) row->CheckInviteStatus();
    }
}

void FriendListController::UpdateInviteStatus(int playerId) {
    const auto place = std::ranges::find(_friendList, playerId, &PlayerAccountResponse::AccountId);
    // An unknown player needs no separate test: with 3 friends, find returns the end, the index
    // becomes 3, and the bounds check against at most 3 rows turns it away.
    const auto index = static_cast<std::size_t>(place - _friendList.begin());
    if (index < _rows.size() && _rows[index]) _rows[index]->CheckInviteStatus();
}

// Runs after the row has already opened itself, and only has to close what should not stay open.
// Pressing row 2 on a fresh list stores 2; a second press finds toggleSelect true, flips it and
// closes the row; a third flips it back and leaves the row open. Pressing row 0 next closes row 2
// and sets toggleSelect to true for the new row.
void FriendListController::OnSelectRow(int index) {
    if (lastSelectedRow >= 0) {
        FriendRowController* previous =
            lastSelectedRow < static_cast<int>(_rows.size()) ? _rows[lastSelectedRow].get() : nullptr;
        if (lastSelectedRow == index) {
            const bool wasOpen = toggleSelect;
            toggleSelect = !toggleSelect;
            if (wasOpen && previous) previous->DeSelectRow();
        } else {
            if (previous) previous->DeSelectRow();
            toggleSelect = true;
        }
    }
    lastSelectedRow = index;
}

// Called through the row once the backend has removed the friend. The later rows move up by one:
// with four rows, deleting index 1 turns 2 and 3 into 1 and 2, labelled "2" and "3". All rows are
// closed and the selection forgotten, because the stored index no longer means the same row.
void FriendListController::OnDeletePlayer(int index) {
    if (index < 0 || index >= static_cast<int>(_rows.size())) return;
    _friendList.erase(_friendList.begin() + std::min<std::size_t>(index, _friendList.size()));
    if (_rows[index]) ObjectPool::Recycle(_rows[index].get());
    _rows.erase(_rows.begin() + index);
    if (_rows.empty()) return ShowStatus(true);
    lastSelectedRow = -1;
    toggleSelect = true;
    for (int at = 0; at < static_cast<int>(_rows.size()); ++at) {
        if (!_rows[at]) continue;
        _rows[at]->SetIndex(at);
        _rows[at]->DeSelectRow();
    }
}

// The social screen.

engine::Event<>& MainPanelController_Social::FriendRequestClearedEvent() {
    static engine::Event<> event;
    return event;
}

// Binds the events in code, then catches up: if the view is already showing, its start event may
// have passed before this binding, so the handler is called directly. The bindings that do not
// need a view come before the early return.
void MainPanelController_Social::OnFirstFrame() {
    Friend::OnFriendRequestNotfication().AddUnique(this, &MainPanelController_Social::OnFriendRequest);
    if (friendListController) {
        friendListController->friendProfileEvent.AddUnique(this, &MainPanelController_Social::OpenProfile);
    }
    if (searchInputField) {
        searchInputField->onValueChanged.AddUnique(this, &MainPanelController_Social::OnInsertSearchText);
    }
    if (clearSearchTextButton) {
        clearSearchTextButton->onClick.AddUnique(this, &MainPanelController_Social::OnClearSearchTextButtonPress);
    }
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Social::OnViewStartShowing);
    viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Social::OnViewClosed);
    if (viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void MainPanelController_Social::OnDestroy() {
    Friend::OnFriendRequestNotfication().Remove(this, &MainPanelController_Social::OnFriendRequest);
    CancelSuggestions();
}

// The indicator is refreshed before the friend tab opens, so the dot is right even if the player
// never visits the request page.
void MainPanelController_Social::OnViewStartShowing() {
    SetText(agentId, PlayerProfile::DisplayAccountId());
    UpdateFriendRequestIndicator();
    OnFriendTabPress();
}

// The profile view can be opened from rows of this screen, so it is closed along with it.
// Suggestions still on their way are cancelled, as there is no page left to show them.
void MainPanelController_Social::OnViewClosed() {
    if (NetworkPlayerProfileViewController* view = NetworkPlayerProfileViewController::instance()) {
        view->CloseImmediately();
    }
    CancelSuggestions();
}

// A pushed notice is enough to light the dot; who asked is read from the backend when the request
// page opens.
void MainPanelController_Social::OnFriendRequest(int /*accountId*/, const std::string& /*displayName*/) {
    _hasRequests = true;
    Show(friendRequestIndicator, true);
}

void MainPanelController_Social::OpenProfile(int playerId) {
    if (NetworkPlayerProfileViewController* view = NetworkPlayerProfileViewController::instance()) {
        view->Show(playerId);
    } else {
        engine::log::Warning("There is no profile view to show agent {}.", playerId);
    }
}

// May return null when the reference is unset and no loaded scene holds an indicator, so callers
// have to test the result.
MainMenuIndicator* MainPanelController_Social::Indicator() const {
    return mainMenuIndicator ? mainMenuIndicator.get() : engine::FindInScenes<MainMenuIndicator>();
}

void MainPanelController_Social::UpdateFriendRequestIndicator() {
    // As the main menu's friends dot shows, and then as the waiting requests say.
    const MainMenuIndicator* indicator = Indicator();
    if (indicator && indicator->socialIndicator) _hasRequests = indicator->socialIndicator->activeSelf();
    // The counter is shared with OnRequestTabPress, so the newest of the two kinds of fetch
    // decides. If the request page is opened while this answer is pending, this one is dropped and
    // ShowRequests sets the dot from its own list.
    const int fetch = ++_requestFetch;
    const engine::Ref<MainPanelController_Social> self(this);
    Show(friendRequestIndicator, _hasRequests);
    Friend::GetFriendRequestList([self, fetch](const FriendRequestResponse& reply) {
        if (!self || self->_requestFetch != fetch) return;
        self->_hasRequests = !reply.RequestList.empty();
        Show(self->friendRequestIndicator, self->_hasRequests);
    });
}

void MainPanelController_Social::CancelSuggestions() {
    // The member is emptied before Cancel is called, so a completion that ran during the cancel
    // would no longer match it and would be ignored. With nothing pending the call does nothing.
    if (const auto transaction = std::exchange(transaction_GetSuggestedFriendList, nullptr)) transaction->Cancel();
}

void MainPanelController_Social::ShowPage(Page page) {
    Show(searchPage, page == Page::Search);
    Show(friendListPage, page == Page::Friends);
    Show(requestPage, page == Page::Requests);
    Show(suggestionPage, page == Page::Suggestions);
}

// Full alpha marks the chosen tab and half alpha the others. Choosing a tab also ends a search, so
// the typed text is cleared with it.
void MainPanelController_Social::SelectTab(const TabButton* tab) {
    for (const auto* each : {&friendTab, &requestTab, &suggestionTab}) {
        if (*each) (*each)->SetAlpha(each->get() == tab ? 1.0f : 0.5f);
    }
    ClearSearchText();
}

void MainPanelController_Social::ClearSearchText() {
    if (searchInputField) searchInputField->setText("");
    // Hidden directly as well, so the button goes whether or not setText reports the change
    // through onValueChanged.
    Show(clearSearchTextButton, false);
}

// friendRequestRowPrefab must be set; callers test it first. The sibling index is taken before the
// row is added to the vector, so the first row gets 0 and the third gets 2.
FriendRequestRowController& MainPanelController_Social::AddRow(
    engine::ScrollView* list, std::vector<engine::Ref<FriendRequestRowController>>& rows) {
    auto* row = ObjectPool::Spawn(friendRequestRowPrefab,
                                  ObjectPool::Placement(list && list->content ? &list->content->node() : nullptr));
    row->node().setSiblingIndex(static_cast<int>(rows.size()));
    rows.emplace_back(row);
    return *row;
}

void MainPanelController_Social::ClearRows(std::vector<engine::Ref<FriendRequestRowController>>& rows) {
    for (const auto& row : rows) {
        // A row without a parent was detached by Act after a successful action, and Act recycles
        // it. It is only dropped from the vector here.
        if (row && row->node().parent()) ObjectPool::Recycle(row.get());
    }
    rows.clear();
}

void MainPanelController_Social::OnFriendTabPress() {
    // Makes a search still in flight out of date, so its answer does not fill a page the player
    // has left. The other two tabs do the same.
    ++_search;
    ShowPage(Page::Friends);
    SelectTab(friendTab.get());
    if (friendListController) friendListController->ShowFriendList();
}

void MainPanelController_Social::OnRequestTabPress() {
    ++_search;
    ShowPage(Page::Requests);
    SelectTab(requestTab.get());
    SetText(requestsStatus, StatusProcessing);
    ClearRows(_requestRows);
    const int fetch = ++_requestFetch;
    const engine::Ref<MainPanelController_Social> self(this);
    Friend::GetFriendRequestList([self, fetch](const FriendRequestResponse& reply) {
        if (self && self->_requestFetch == fetch) self->ShowRequests(reply.RequestList);
    });
}

void MainPanelController_Social::ShowRequests(const std::vector<PlayerAccountResponse>& requests) {
    ClearRows(_requestRows);
    _hasRequests = !requests.empty();
    Show(friendRequestIndicator, _hasRequests);
    SetText(requestsStatus, requests.empty() ? RequestStatusDefault : "");
    if (!friendRequestRowPrefab) return;
    const engine::Ref<MainPanelController_Social> self(this);
    for (const PlayerAccountResponse& player : requests) {
        FriendRequestRowController& row = AddRow(requestScrollRect.get(), _requestRows);
        // Read after AddRow has appended the row, so the numbering starts at "Request 1".
        row.node().name = "Request " + std::to_string(_requestRows.size());
        row.SetRow(
            player.AccountId, player.DisplayName, player.LastLogin, AvatarOf(player),
            FriendRequestRowController::FriendRequestMode::REQUEST, true,
            [self](FriendRequestRowController& answered) {
                if (self) self->OnActionRequest(answered);
            },
            [self](int playerId) {
                if (self) self->OpenProfile(playerId);
            },
            [self] {
                // A refused accept or reject reloads the page, so that it shows what the backend
                // holds now. Search and suggestion rows pass no such callback and merely become
                // pressable again.
                if (self) self->OnRequestTabPress();
            });
    }
}

void MainPanelController_Social::OnSuggestionTabPress() {
    ++_search;
    ShowPage(Page::Suggestions);
    SelectTab(suggestionTab.get());
    SetText(suggestionStatus, StatusProcessing);
    ClearRows(_suggestionRows);
    CancelSuggestions();
    const auto transaction = std::make_shared<ServerTransaction_GetSuggestedFriendList>();
    transaction_GetSuggestedFriendList = transaction;
    const engine::Ref<MainPanelController_Social> self(this);
    Start(TransactionHelper::ProcessTransaction(transaction, [self, transaction] {
        // The transaction itself serves as the ticket: pressing the tab again or closing the view
        // replaces or clears the member, and this completion then stops. The lambda's own copy
        // keeps the results readable after the member is reset on the next line.
        if (!self || self->transaction_GetSuggestedFriendList != transaction) return;
        self->transaction_GetSuggestedFriendList = nullptr;
        ClearRows(self->_suggestionRows);
        const std::vector<PlayerAccountResponse> noFriends;
        const auto& friends = self->friendListController ? self->friendListController->friendList() : noFriends;
        for (const PlayerAccountResponse& player : transaction->friendList) {
            // The player and existing friends are left out. For account 7 with friends 3 and 5,
            // the suggestions 3, 7 and 9 give a single row, for 9.
            if (player.AccountId == PlayerProfile::AccountId()) continue;
            if (Lists(friends, player.AccountId)) continue;
            if (!self->friendRequestRowPrefab) break;
            FriendRequestRowController& row = self->AddRow(self->suggestionScrollRect.get(), self->_suggestionRows);
            row.SetRow(
                player.AccountId, player.DisplayName, player.LastLogin, AvatarOf(player),
                FriendRequestRowController::FriendRequestMode::SEARCH_RESULT, true,
                [self](FriendRequestRowController& sent) {
                    if (self) self->OnSendRequest_Suggestion(sent);
                },
                [self](int playerId) {
                    if (self) self->OpenProfile(playerId);
                });
        }
        // Judged by the rows made and not by the reply, so a reply that holds only friends still
        // ends with the "no suggestions" text.
        SetText(self->suggestionStatus, self->_suggestionRows.empty() ? SuggestionStatusDefault : "");
    }));
}

void MainPanelController_Social::OnSearchButtonPress() {
    const std::string text = searchInputField ? searchInputField->text() : std::string();
    if (text.empty()) return;
    SetText(searchResultStatus, StatusProcessing);
    ClearRows(_searchRows);
    // SelectTab is not called here, since it would clear the text the player has just searched
    // for; the tabs keep their brightness.
    ShowPage(Page::Search);
    // Taken before the id is checked, so even a malformed entry puts an earlier search out of date
    // and its answer cannot replace the "not found" text.
    const int search = ++_search;
    // Only a well-formed agent id is sent: letters, blanks or too many digits find nobody.
    const auto accountId = PlayerProfile::ConvertToAccountId(text);
    if (!accountId) return SetText(searchResultStatus, SearchStatusDefault);
    const engine::Ref<MainPanelController_Social> self(this);
    Friend::FindPlayer(
        *accountId,
        [self, search](const PlayerAccountResponse& player) {
            if (!self || self->_search != search) return;
            ClearRows(self->_searchRows);
            SetText(self->searchResultStatus, "");
            if (!self->friendRequestRowPrefab) return;
            const std::vector<PlayerAccountResponse> noFriends;
            const auto& friends = self->friendListController ? self->friendListController->friendList() : noFriends;
            const bool isFriend = Lists(friends, player.AccountId);
            // Unlike suggestions, a search still shows the player's own account or a friend, but
            // with the send button locked.
            const bool canAsk = player.AccountId != PlayerProfile::AccountId() && !isFriend;
            FriendRequestRowController& row = self->AddRow(self->searchScrollRect.get(), self->_searchRows);
            row.SetRow(
                player.AccountId, player.DisplayName, player.LastLogin, AvatarOf(player),
                FriendRequestRowController::FriendRequestMode::SEARCH_RESULT, canAsk,
                [self](FriendRequestRowController& sent) {
                    if (self) self->OnSendRequest_Search(sent);
                },
                [self](int playerId) {
                    if (self) self->OpenProfile(playerId);
                });
        },
        [self, search](const VorqError&) {
            if (self && self->_search == search) SetText(self->searchResultStatus, SearchStatusDefault);
        });
}

void MainPanelController_Social::OnClearSearchTextButtonPress() { ClearSearchText(); }

void MainPanelController_Social::OnInsertSearchText(const std::string& text) {
    Show(clearSearchTextButton, !text.empty());
}

namespace {

/// The row that was pressed goes once the request is in, so the player is told where it went.
void TellRequestSent(const FriendRequestRowController& row) {
    MessageBox_Notification* box = MessageBox_Notification::instance();
    if (!box) return;
    // The name is read from the row's own label, which is still right because Act recycles the row
    // only after this callback returns. An unset or empty label leads to the wording without a
    // name.
    const std::string name = row.playerName ? row.playerName->text() : std::string();
    box->Show("FRIEND REQUEST SENT", name.empty() ? std::string("It waits among their friend requests.")
                                                  : fmt::format("It waits among {}'s friend requests.", name));
}

}  // namespace

// The row leaves the vector first, since Act is about to recycle it. The search has done its work,
// so the screen goes back to the friend list, which also clears the search text.
void MainPanelController_Social::OnSendRequest_Search(FriendRequestRowController& row) {
    std::erase(_searchRows, engine::Ref<FriendRequestRowController>(&row));
    TellRequestSent(row);
    OnFriendTabPress();
}

// Stays on the page so that more suggestions can be answered; the "no suggestions" text appears
// only once the last row has gone.
void MainPanelController_Social::OnSendRequest_Suggestion(FriendRequestRowController& row) {
    std::erase(_suggestionRows, engine::Ref<FriendRequestRowController>(&row));
    TellRequestSent(row);
    if (_suggestionRows.empty()) SetText(suggestionStatus, SuggestionStatusDefault);
}

// Serves both accept and reject. With two requests waiting, the first answer leaves one row and
// returns early; the second empties the list, and only then are the event raised and the dots put
// out.
void MainPanelController_Social::OnActionRequest(FriendRequestRowController& row) {
    std::erase(_requestRows, engine::Ref<FriendRequestRowController>(&row));
    if (!_requestRows.empty()) return;
    FriendRequestClearedEvent().Raise();
    // The menu's dot has to go out as well, because UpdateFriendRequestIndicator starts from its
    // state and would light this screen's dot again until the backend answered.
    if (MainMenuIndicator* indicator = Indicator()) indicator->ClearSocialIndicator();
    SetText(requestsStatus, RequestStatusDefault);
    _hasRequests = false;
    Show(friendRequestIndicator, false);
}

// As on the social screen, a view that is already showing is handled at once, because its start
// event may have come before the binding. Without a view nothing is bound and the list is not
// fetched from here.
void FriendQuickPageController::OnFirstFrame() {
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &FriendQuickPageController::OnViewStartShowing);
    if (viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void FriendQuickPageController::OnViewStartShowing() {
    if (friendListController) friendListController->ShowFriendList();
}

}  // namespace kestrelfall
