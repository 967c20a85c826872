#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/mail_box.h"
#include "backend/transactions/transaction.h"
#include "engine/core/bound_event.h"
#include "engine/scene/component.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class ScrollView;
class Sprite;
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class MainMenuIndicator;
class MessageBoxComponent;
class StateMachineComponent;
class ServerTransaction_GetMails;
class ServerTransaction_ReadMail;

enum class MailClaimState { Unclaimable, Claimable_Unclaimed, Claimable_Claimed };
ENGINE_ENUM(MailClaimState, Unclaimable, Claimable_Unclaimed, Claimable_Claimed)

enum class MailReadState { Unread, Read };
ENGINE_ENUM(MailReadState, Unread, Read)

/// What a mail's rewards look like beside its claim button: none, waiting, or taken.
MailClaimState ClaimStateOf(const Mail& mail);

/// One attached reward: its icon and how many.
class MailRewardController : public UIListItem {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::Sprite> experienceIcon;  ///< Experience has no item info to take its icon from.

    void LoadContent(const RewardEntry& reward);
};

/// One row of the inbox.
class MailListItem : public UIListItem {
public:
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textPreviewMessage;
    engine::Ref<engine::Text> textDate;
    engine::Ref<StateMachineComponent> stateController_ReadState;
    engine::Ref<StateMachineComponent> stateController_ClaimState;

    Mail* mail() const { return _mail.get(); }
    const std::shared_ptr<Mail>& mailEntry() const { return _mail; }

    void LoadContent(std::shared_ptr<Mail> mail);
    void Reload();

private:
    std::shared_ptr<Mail> _mail;
};

/// The inbox's rows. Rows are kept between loads and only the difference is made or destroyed, so that reloading a
/// long inbox costs no new rows.
class MailListView : public UIListView {
public:
    virtual void Initialize(const std::vector<std::shared_ptr<Mail>>& mails);
    void ReloadItems();
    /// Null when no row shows that mail.
    MailListItem* GetListItem(int mailId) const;
    MailListItem* GetMailItemAt(int index) const;
};

/// The list of mail, newest first, with its reload button and its empty look.
class MailInboxPanelController : public UIViewController {
public:
    enum class ContentState { Default, Empty };
    ENGINE_NESTED_ENUM(ContentState, Default, Empty)

    engine::BoundEvent<> reloadActionTriggeredEvent;
    engine::Ref<MailListView> mailListView;
    engine::Ref<engine::Button> buttonReload;
    engine::Ref<StateMachineComponent> stateController_Transaction;
    engine::Ref<StateMachineComponent> stateController_Content;

    void LoadContent(const std::vector<std::shared_ptr<Mail>>* mails);
    void ChangeTransactionState(Transaction::State state);
    void TriggerReload() { reloadActionTriggeredEvent.Raise(); }

protected:
    void Initialize() override;
    void OnViewClosed() override;
};

/// One mail in full: its text, its rewards and what may be done with it.
class MailDetailsPanelController : public UIViewController {
public:
    engine::BoundEvent<> claimActionTriggeredEvent;
    engine::BoundEvent<> deleteActionTriggeredEvent;
    engine::BoundEvent<> backActionTriggeredEvent;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textMessage;
    engine::Ref<engine::Text> textDate;
    engine::Ref<engine::Node> rewardPanel;
    engine::Ref<UIListView> rewardListView;  ///< Of `MailRewardController`s.
    engine::Ref<engine::Button> buttonClaim;
    engine::Ref<engine::Button> buttonDelete;
    engine::Ref<engine::Button> buttonBack;
    engine::Ref<StateMachineComponent> stateController_Deletable;
    engine::Ref<StateMachineComponent> stateController_ClaimState;

    Mail* mail() const { return _mail.get(); }

    void LoadContent(std::shared_ptr<Mail> mail);
    void Reload();
    void TriggerClaim() { claimActionTriggeredEvent.Raise(); }
    void TriggerDelete() { deleteActionTriggeredEvent.Raise(); }
    void TriggerBack() { backActionTriggeredEvent.Raise(); }

protected:
    void Initialize() override;

private:
    std::shared_ptr<Mail> _mail;
};

/// The mail screen: the inbox, fetched anew on every showing, and the details of the mail chosen in it. Reading,
/// claiming and deleting are server transactions; a claim shows what it gave.
class MainPanelController_Mail : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<MailInboxPanelController> inboxPanelController;
    engine::Ref<MailDetailsPanelController> detailsPanelController;
    engine::Ref<StateMachineComponent> stateController_Transaction;
    engine::Ref<MessageBoxComponent> message_PromptDeleteMail;

    const std::vector<std::shared_ptr<Mail>>& mails() const { return _mails; }
    MailListItem* selectedMailListItem() const { return _selectedMailListItem.get(); }

    void ProcessInboxLoading();
    void OnMailListItemClicked(int index);
    void ShowSelectedMailDetails();
    void MarkMailAsRead(const Mail& mail);
    void CloseSelectedMailDetails();
    void ProcessClaimMailReward();
    void PromptDeleteMail();
    void ProcessDeleteMail();
    static void CancelTransaction(const std::shared_ptr<Transaction>& transaction);

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void OnViewStartShowing();
    void OnViewClosed();
    bool IsBusy() const;
    /// The mail that a claim or a delete is for: the one in the details; none, with a line in the log, without one.
    std::shared_ptr<Mail> MailInDetails(std::string_view action) const;
    void ShowClaimedRewards(const Mail& mail);
    /// Runs a claim or a delete of the mail, showing its state, and on success calls back.
    void RunOnMail(std::shared_ptr<Transaction> transaction, std::shared_ptr<Mail> mail,
                   void (MainPanelController_Mail::*onSuccess)(const std::shared_ptr<Mail>&));
    void OnMailClaimed(const std::shared_ptr<Mail>& mail);
    void OnMailDeleted(const std::shared_ptr<Mail>& mail);
    MailListItem* ListItemOf(const Mail& mail) const;

    std::shared_ptr<ServerTransaction_GetMails> transaction_GetMails;
    std::shared_ptr<ServerTransaction_ReadMail> transaction_ReadMail;
    std::shared_ptr<Transaction> transaction_ClaimMailRewards;
    std::shared_ptr<Transaction> transaction_DeleteMail;
    std::vector<std::shared_ptr<Mail>> _mails;
    engine::Ref<MailListItem> _selectedMailListItem;
};

}  // namespace kestrelfall
