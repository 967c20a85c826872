#pragma once

#include <string>

#include "backend/sdk/friends.h"
#include "backend/sdk/player_profile.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/widgets/input_field.h"

// Small tools of the development scenes, bound to their buttons there. They call only what the SDK offers anyone.

namespace kestrelfall {

/// Points the run at another backend. The manager copies the configuration when it is made, so a saved address
/// counts only when it is saved before the first call to the backend.
class DebugVorqUrl : public engine::Component {
public:
    engine::Ref<engine::Node> panel;
    engine::Ref<engine::InputField> urlInput;

    void OnFirstFrame() override;

    void ShowPanel();
    void Save();
    void Login();
};

class DebugLogin : public engine::Component {
public:
    /// With the stored login token when there is one.
    void LoginAsGuest();
    void Logout();
};

/// Forgets the older backend's sign-in, which the secure credential store keeps, and starts the first scene again.
/// The login token of the backend stays.
class Logout : public engine::Component {
public:
    void LogOut();
};

/// Signs in and reads the mail, and logs what comes back.
class TestVorqApiScript : public engine::Component {
public:
    static constexpr float kMailDelay = 3.0f;

    void OnFirstFrame() override;

    void OnFindPlayer(const PlayerAccountResponse& response);
    void OnFriendList(const FriendListResponse& response);
};

/// Marks a scene's log file; it does nothing.
class DebugLogFile : public engine::Component {};

}  // namespace kestrelfall
