#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdk/player_profile.h"
#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
class Image;
class InputField;
class ScrollView;
class Text;
}  // namespace engine

namespace kestrelfall {

class MainMenuIndicator;
class ServerTransaction_GetSuggestedFriendList;
class TabButton;
class ViewController;

/// "Online" for a last-login text that speaks of seconds, else "Last online " and the text.
std::string LastOnlineText(const std::string& lastHour);

/// One friend: number, icon, name, when last online, and on selection the delete button.
class FriendRowController : public engine::Component {
public:
    static constexpr std::string_view inviteStatusWaiting = "Waiting";
    static constexpr std::string_view inviteStatusNotJoin = "Invite";
    static constexpr std::string_view inviteStatusJoined = "Joined";

    engine::Ref<engine::Image> selection;
    engine::Ref<engine::Text> indexText;
    engine::Ref<engine::Button> inviteButton;
    engine::Ref<engine::Text> inviteButtonText;
    engine::Ref<engine::Button> deleteButton;
    engine::Ref<engine::Image> profileImage;
    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> playerStatus;
    engine::Ref<engine::Node> InfoGroupNormal;
    engine::Ref<engine::Node> InfoGroupSelect;
    engine::Color statusOnlineColor;
    engine::Color statusOfflineColor;

    using IndexCallback = std::function<void(int)>;

    int index() const { return _index; }
    int playerId() const { return _playerId; }

    void SetRow(int index, int playerId, const std::string& displayName, const std::string& lastHour, bool canEdit,
                const std::string& avatarId, IndexCallback onSelectRow, IndexCallback onDeletePlayer,
                IndexCallback onFriendProfile);
    void SetIndex(int index);
    /// The button follows what the party lobby knows of this friend.
    void CheckInviteStatus();
    void SelectRow();
    void DeSelectRow();
    void OnDelete();
    void Profile();
    void Invite();
    void SetInviteButtonStatus(bool interactable, std::string_view status);

private:
    int _index = 0;
    int _playerId = -1;
    bool _canEdit = false;
    std::string _displayName;
    IndexCallback OnSelectRow;
    IndexCallback OnDeletePlayer;
    IndexCallback OnFriendProfile;
};

/// One player found, suggested or asking: send, or accept and reject.
class FriendRequestRowController : public engine::Component {
public:
    enum class FriendRequestMode { SEARCH_RESULT, REQUEST };
    ENGINE_NESTED_ENUM(FriendRequestMode, SEARCH_RESULT, REQUEST)

    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> playerStatus;
    engine::Ref<engine::Image> profileImage;
    engine::Ref<engine::Button> sendRequestButton;
    engine::Ref<engine::Button> acceptRequestButton;
    engine::Ref<engine::Button> rejectRequestButton;
    engine::Color statusOnlineColor;
    engine::Color statusOfflineColor;

    /// Called once the backend has taken the action, after the row has left its list.
    using ResultCallback = std::function<void(FriendRequestRowController&)>;
    /// Called when the backend refused it; the row stays.
    using FailureCallback = std::function<void()>;

    int playerId() const { return _playerId; }
    /// True from a press until the answer, during which the buttons do nothing.
    bool isWaiting() const { return _waiting; }

    void SetRow(int playerId, const std::string& displayName, const std::string& lastHour, const std::string& avatarId,
                FriendRequestMode mode, bool isInteractable, ResultCallback callback,
                std::function<void(int)> onFriendProfile, FailureCallback onFailure = {});
    void OnSendRequest();
    void OnAcceptRequest();
    void OnRejectRequest();
    void Profile();

private:
    void Act(void (*action)(int, VorqErrorCallback, VorqResponseCallback<VorqResponse>));
    void SetButtonsInteractable(bool interactable);

    int _playerId = -1;
    bool _waiting = false;
    ResultCallback OnResult;
    FailureCallback _onFailure;
    std::function<void(int)> OnFriendProfile;
};

/// The player's friends, fetched anew each time the list is shown. Rows come from the scene's pool.
class FriendListController : public engine::Component {
public:
    static constexpr float kInviteRefreshSeconds = 60.0f;

    bool canEditList = false;
    engine::Ref<FriendRowController> friendRowPrefab;
    engine::Ref<engine::ScrollView> friendListScrollRect;
    engine::Ref<engine::Text> friendListStatus;
    /// A row's profile button, with the friend's account id.
    engine::BoundEvent<int> friendProfileEvent;

    const std::vector<PlayerAccountResponse>& friendList() const { return _friendList; }
    const std::vector<engine::Ref<FriendRowController>>& rows() const { return _rows; }

    void ShowFriendList();
    /// Rows for these friends, in order, as an answer to `ShowFriendList` makes them.
    void LoadFriendList(const std::vector<PlayerAccountResponse>& friends);
    void ClearFriendList();
    void UpdateInviteStatus(int playerId);

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void OnSelectRow(int index);
    void OnDeletePlayer(int index);
    void ShowStatus(bool shown);
    engine::Node* content() const;

    std::vector<PlayerAccountResponse> _friendList;
    std::vector<engine::Ref<FriendRowController>> _rows;
    int lastSelectedRow = -1;
    float startRefreshTime = 0.0f;
    bool toggleSelect = true;
    int _request = 0;  ///< Only the answer to the last fetch counts.
};

/// The friends screen: the friend list, requests, suggestions, and a search by agent id.
class MainPanelController_Social : public engine::Component {
public:
    static constexpr std::string_view SearchStatusDefault = "No agent is found";
    static constexpr std::string_view RequestStatusDefault = "You have no friend requests yet";
    static constexpr std::string_view SuggestionStatusDefault = "You have no suggested friends yet";
    static constexpr std::string_view StatusProcessing = "Processing_";

    /// The last waiting request was answered here; the main menu's friends dot goes out.
    static engine::Event<>& FriendRequestClearedEvent();

    engine::Ref<ViewController> viewController;
    engine::Ref<FriendListController> friendListController;
    engine::Ref<MainMenuIndicator> mainMenuIndicator;  ///< Home's, when unset.
    engine::Ref<FriendRequestRowController> friendRequestRowPrefab;
    engine::Ref<engine::Text> agentId;
    engine::Ref<engine::InputField> searchInputField;
    engine::Ref<engine::Button> clearSearchTextButton;
    engine::Ref<engine::Node> friendRequestIndicator;
    engine::Ref<TabButton> friendTab;
    engine::Ref<TabButton> requestTab;
    engine::Ref<TabButton> suggestionTab;
    engine::Ref<engine::Node> searchPage;
    engine::Ref<engine::Node> friendListPage;
    engine::Ref<engine::Node> requestPage;
    engine::Ref<engine::Node> suggestionPage;
    engine::Ref<engine::ScrollView> searchScrollRect;
    engine::Ref<engine::ScrollView> requestScrollRect;
    engine::Ref<engine::ScrollView> suggestionScrollRect;
    engine::Ref<engine::Text> searchResultStatus;
    engine::Ref<engine::Text> requestsStatus;
    engine::Ref<engine::Text> suggestionStatus;

    void OnFriendTabPress();
    void OnRequestTabPress();
    void OnSuggestionTabPress();
    void OnSearchButtonPress();
    void OnClearSearchButtonPress() { OnFriendTabPress(); }
    void OnClearSearchTextButtonPress();
    void OnInsertSearchText(const std::string& text);
    void UpdateFriendRequestIndicator();

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    enum class Page { Search, Friends, Requests, Suggestions };

    void OnViewStartShowing();
    void OnViewClosed();
    void OnFriendRequest(int accountId, const std::string& displayName);
    void ShowPage(Page page);
    void SelectTab(const TabButton* tab);
    void ClearSearchText();
    void CancelSuggestions();
    void OpenProfile(int playerId);
    MainMenuIndicator* Indicator() const;

    FriendRequestRowController& AddRow(engine::ScrollView* list,
                                       std::vector<engine::Ref<FriendRequestRowController>>& rows);
    static void ClearRows(std::vector<engine::Ref<FriendRequestRowController>>& rows);
    void ShowRequests(const std::vector<PlayerAccountResponse>& requests);
    void OnSendRequest_Search(FriendRequestRowController& row);
    void OnSendRequest_Suggestion(FriendRequestRowController& row);
    void OnActionRequest(FriendRequestRowController& row);

    std::shared_ptr<ServerTransaction_GetSuggestedFriendList> transaction_GetSuggestedFriendList;
    std::vector<engine::Ref<FriendRequestRowController>> _searchRows;
    std::vector<engine::Ref<FriendRequestRowController>> _requestRows;
    std::vector<engine::Ref<FriendRequestRowController>> _suggestionRows;
    bool _hasRequests = false;
    int _search = 0;  ///< Only the answer to the last search counts.
    int _requestFetch = 0;
};

/// A short page elsewhere in the menu with the same friend list.
class FriendQuickPageController : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<FriendListController> friendListController;

    void OnFirstFrame() override;

private:
    void OnViewStartShowing();
};

}  // namespace kestrelfall
