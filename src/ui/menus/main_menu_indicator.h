#pragma once

#include <string>

#include "engine/scene/component.h"

namespace kestrelfall {

/// The main menu's two attention dots: new mail, and friend requests that wait for an answer.
class MainMenuIndicator : public engine::Component {
public:
    engine::Ref<engine::Node> socialIndicator;
    engine::Ref<engine::Node> mailboxIndicator;

    /// An indicator that is not set is left alone.
    static void ShowIndicator(engine::Node* indicator);
    static void ClearIndicator(engine::Node* indicator);
    void ClearSocialIndicator() { ClearIndicator(socialIndicator.get()); }
    /// And forgets the new mail, as opening the mail screen does.
    void ClearMailboxIndicator();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void OnFriendRequest(int accountId, const std::string& displayName);
    void OnNewMail();
};

}  // namespace kestrelfall
