/*
 * Shows and hides two nodes as friend requests and new mail arrive. OnCreate hooks up the handlers
 * and OnDestroy takes them off again, while OnFirstFrame asks for whatever was waiting before the
 * handlers existed. Clearing the mailbox indicator also clears the notice kept by MailBox;
 * clearing the social one touches only its node.
 */
#include "ui/menus/main_menu_indicator.h"

#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/vorq_manager.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(MainMenuIndicator, engine::Component) {
    ENGINE_FIELDS(socialIndicator, mailboxIndicator);
    type.Method("ClearSocialIndicator", &MainMenuIndicator::ClearSocialIndicator);
    type.Method("ClearMailboxIndicator", &MainMenuIndicator::ClearMailboxIndicator);
}

void MainMenuIndicator::ShowIndicator(engine::Node* indicator) {
    if (indicator) indicator->SetActive(true);
}

void MainMenuIndicator::ClearIndicator(engine::Node* indicator) {
    if (indicator) indicator->SetActive(false);
}

void MainMenuIndicator::ClearMailboxIndicator() {
    ClearIndicator(mailboxIndicator.get());
    // Hiding the node alone would leave the notice for CheckNewMailNotice to find at the next
    // first frame.
    MailBox::ClearNewMailNotice();
}

void MainMenuIndicator::OnCreate() {
    Friend::OnFriendRequestNotfication().AddUnique(this, &MainMenuIndicator::OnFriendRequest);
    MailBox::OnNewMailNotfication().AddUnique(this, &MainMenuIndicator::OnNewMail);
    // Both start hidden whatever state the scene gave them; OnFirstFrame lights them if something
    // is waiting.
    ClearIndicator(socialIndicator.get());
    ClearIndicator(mailboxIndicator.get());
}

void MainMenuIndicator::OnFirstFrame() {
    // Offline there is nobody to ask, and asking would only put up a connection error.
    if (!VorqManager::sessionTicket().empty()) {
        // The reply can come after this component is gone, hence the Ref that is tested first.
        Friend::GetFriendRequestList([self = engine::Ref<MainMenuIndicator>(this)](const FriendRequestResponse& reply) {
            if (self && !reply.RequestList.empty()) ShowIndicator(self->socialIndicator.get());
        });
    }
    if (MailBox::CheckNewMailNotice()) ShowIndicator(mailboxIndicator.get());
}

void MainMenuIndicator::OnDestroy() {
    Friend::OnFriendRequestNotfication().Remove(this, &MainMenuIndicator::OnFriendRequest);
    MailBox::OnNewMailNotfication().Remove(this, &MainMenuIndicator::OnNewMail);
}

void MainMenuIndicator::OnFriendRequest(int /*accountId*/, const std::string& /*displayName*/) {
    ShowIndicator(socialIndicator.get());
}

void MainMenuIndicator::OnNewMail() { ShowIndicator(mailboxIndicator.get()); }

}  // namespace kestrelfall
