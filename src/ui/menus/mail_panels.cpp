#include "ui/menus/mail_panels.h"

#include <fmt/core.h>

#include <algorithm>

#include "backend/transactions/server_transactions.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "framework/helpers/date_time_helper.h"
#include "framework/helpers/ui_text.h"
#include "framework/services/object_pool.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/reward_list_view.h"
#include "ui/menus/main_menu_indicator.h"

namespace kestrelfall {

ENGINE_TYPE(MailRewardController, UIListItem) { ENGINE_FIELDS(icon, quantityText, experienceIcon); }

ENGINE_TYPE(MailListItem, UIListItem) {
    ENGINE_FIELDS(textTitle, textPreviewMessage, textDate, stateController_ReadState, stateController_ClaimState);
}

ENGINE_TYPE(MailListView, UIListView) {}

ENGINE_TYPE(MailInboxPanelController, UIViewController) {
    ENGINE_FIELDS(reloadActionTriggeredEvent, mailListView, buttonReload, stateController_Transaction,
                  stateController_Content);
    type.Method("TriggerReload", &MailInboxPanelController::TriggerReload);
}

ENGINE_TYPE(MailDetailsPanelController, UIViewController) {
    ENGINE_FIELDS(claimActionTriggeredEvent, deleteActionTriggeredEvent, backActionTriggeredEvent, textTitle,
                  textMessage, textDate, rewardPanel, rewardListView, buttonClaim, buttonDelete, buttonBack,
                  stateController_Deletable, stateController_ClaimState);
    type.Method("TriggerClaim", &MailDetailsPanelController::TriggerClaim);
    type.Method("TriggerDelete", &MailDetailsPanelController::TriggerDelete);
    type.Method("TriggerBack", &MailDetailsPanelController::TriggerBack);
}

ENGINE_TYPE(MainPanelController_Mail, engine::Component) {
    ENGINE_FIELDS(viewController, inboxPanelController, detailsPanelController, stateController_Transaction,
                  message_PromptDeleteMail);
    type.Method("ProcessInboxLoading", &MainPanelController_Mail::ProcessInboxLoading);
    type.Method("CloseSelectedMailDetails", &MainPanelController_Mail::CloseSelectedMailDetails);
}

namespace {

/// Leaves the state first, so that entering the same look plays it again.
template <class Value>
void Reenter(StateMachineComponent* controller, Value value) {
    if (!controller) return;
    controller->Close();
    controller->ChangeState(value);
}

void SetText(const engine::Ref<engine::Text>& text, std::string_view value) {
    if (text) text->setText(value);
}

/// Keeps the rows that there are and makes or destroys only the difference.
void FitItemCount(UIListView& list, int count) {
    while (list.itemCount() > count) list.DestroyListItem(list.GetItemAt(list.itemCount() - 1));
    while (list.itemCount() < count) list.CreateListItem();
}

}  // namespace

MailClaimState ClaimStateOf(const Mail& mail) {
    const auto rewards = mail.GetRewards();
    if (!rewards || rewards->empty()) return MailClaimState::Unclaimable;
    return mail.MailStatus() == MailStatusType::Claimed ? MailClaimState::Claimable_Claimed
                                                        : MailClaimState::Claimable_Unclaimed;
}

void MailRewardController::LoadContent(const RewardEntry& reward) {
    engine::Sprite* sprite = nullptr;
    if (const auto* currency = dynamic_cast<const RewardEntry_Currency*>(&reward)) {
        sprite = GameUIResources::LoadCurrencyIcon(currency->currencyType);
    } else if (const auto* item = dynamic_cast<const RewardEntry_Item*>(&reward); item && item->item) {
        if (const ItemInfo* info = InventoryResources::LoadItemInfo(item->item->id)) {
            sprite = GameUIResources::LoadItemIcon(info->GetIconPath(0));
        }
    } else if (reward.rewardType == RewardType::PlayerExp) {
        sprite = experienceIcon.get();
    }
    if (icon) icon->sprite = sprite;
    SetText(quantityText, "x" + std::to_string(reward.quantity));
}

void MailListItem::LoadContent(std::shared_ptr<Mail> mail) {
    _mail = std::move(mail);
    Reload();
}

void MailListItem::Reload() {
    if (!_mail) return;
    SetText(textTitle, _mail->Title);
    if (textPreviewMessage) UITextUtility::SetTextWithEllipsis(*textPreviewMessage, _mail->Message);
    const auto created = _mail->CreatedDate();
    SetText(textDate, created ? DateTimeHelper::GetPrettyDate(*created).value_or("") : "");
    Reenter(stateController_ReadState.get(),
            _mail->MailStatus() == MailStatusType::Unread ? MailReadState::Unread : MailReadState::Read);
    Reenter(stateController_ClaimState.get(), ClaimStateOf(*_mail));
}

void MailListView::Initialize(const std::vector<std::shared_ptr<Mail>>& mails) {
    if (mails.empty()) return ClearAllListItems();
    const int count = static_cast<int>(mails.size());
    FitItemCount(*this, count);
    for (int index = 0; index < count; ++index) {
        MailListItem* item = GetMailItemAt(index);
        if (item && mails[index]) item->LoadContent(mails[index]);
    }
}

void MailListView::ReloadItems() {
    for (const auto& item : listItems()) {
        if (auto* mailItem = dynamic_cast<MailListItem*>(item.get())) mailItem->Reload();
    }
}

MailListItem* MailListView::GetMailItemAt(int index) const { return dynamic_cast<MailListItem*>(GetItemAt(index)); }

MailListItem* MailListView::GetListItem(int mailId) const {
    for (const auto& item : listItems()) {
        auto* mailItem = dynamic_cast<MailListItem*>(item.get());
        if (mailItem && mailItem->mail() && mailItem->mail()->MailboxId == mailId) return mailItem;
    }
    return nullptr;
}

void MailInboxPanelController::Initialize() {
    UIViewController::Initialize();
    if (buttonReload) buttonReload->onClick.AddUnique(this, &MailInboxPanelController::TriggerReload);
}

void MailInboxPanelController::OnViewClosed() {
    if (stateController_Transaction) stateController_Transaction->Close();
    UIViewController::OnViewClosed();
}

void MailInboxPanelController::LoadContent(const std::vector<std::shared_ptr<Mail>>* mails) {
    const bool empty = !mails || mails->empty();
    Reenter(stateController_Content.get(), empty ? ContentState::Empty : ContentState::Default);
    if (!mailListView) return;
    if (empty) return mailListView->Initialize({});
    auto newestFirst = *mails;
    // A date that does not read sorts as the oldest.
    std::ranges::stable_sort(newestFirst, std::greater{}, [](const std::shared_ptr<Mail>& mail) {
        return mail ? mail->CreatedDate().value_or(DateTime{}) : DateTime{};
    });
    mailListView->Initialize(newestFirst);
}

void MailInboxPanelController::ChangeTransactionState(Transaction::State state) {
    Reenter(stateController_Transaction.get(), state);
}

void MailDetailsPanelController::Initialize() {
    UIViewController::Initialize();
    if (buttonClaim) buttonClaim->onClick.AddUnique(this, &MailDetailsPanelController::TriggerClaim);
    if (buttonDelete) buttonDelete->onClick.AddUnique(this, &MailDetailsPanelController::TriggerDelete);
    if (buttonBack) buttonBack->onClick.AddUnique(this, &MailDetailsPanelController::TriggerBack);
}

void MailDetailsPanelController::LoadContent(std::shared_ptr<Mail> mail) {
    _mail = std::move(mail);
    Reload();
}

void MailDetailsPanelController::Reload() {
    if (!_mail) return;
    SetText(textTitle, _mail->Title);
    SetText(textMessage, _mail->Message);
    const auto created = _mail->CreatedDate();
    SetText(textDate, created ? DateTimeHelper::GetShortDate(*created) : "");
    const auto rewards = _mail->GetRewards();
    const bool hasRewards = rewards && !rewards->empty();
    const MailClaimState claimState = ClaimStateOf(*_mail);
    Reenter(stateController_ClaimState.get(), claimState);
    Reenter(stateController_Deletable.get(), claimState != MailClaimState::Claimable_Unclaimed);
    if (buttonClaim) buttonClaim->interactable = claimState == MailClaimState::Claimable_Unclaimed;
    if (rewardPanel) rewardPanel->SetActive(hasRewards);
    if (!rewardListView) return;
    FitItemCount(*rewardListView, hasRewards ? static_cast<int>(rewards->size()) : 0);
    for (int index = 0; hasRewards && index < rewardListView->itemCount(); ++index) {
        auto* row = dynamic_cast<MailRewardController*>(rewardListView->GetItemAt(index));
        if (row && (*rewards)[index]) row->LoadContent(*(*rewards)[index]);
    }
}

void MainPanelController_Mail::OnFirstFrame() {
    if (inboxPanelController) {
        inboxPanelController->reloadActionTriggeredEvent.AddUnique(this,
                                                                   &MainPanelController_Mail::ProcessInboxLoading);
        if (inboxPanelController->mailListView) {
            inboxPanelController->mailListView->itemClickedEvent.AddUnique(
                this, &MainPanelController_Mail::OnMailListItemClicked);
        }
    }
    if (detailsPanelController) {
        detailsPanelController->backActionTriggeredEvent.AddUnique(this,
                                                                   &MainPanelController_Mail::CloseSelectedMailDetails);
        detailsPanelController->claimActionTriggeredEvent.AddUnique(this,
                                                                    &MainPanelController_Mail::ProcessClaimMailReward);
        detailsPanelController->deleteActionTriggeredEvent.AddUnique(this, &MainPanelController_Mail::PromptDeleteMail);
    }
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Mail::OnViewStartShowing);
    viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Mail::OnViewClosed);
    if (viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void MainPanelController_Mail::OnDestroy() { OnViewClosed(); }

void MainPanelController_Mail::OnViewStartShowing() {
    if (auto* indicator = engine::FindInScenes<MainMenuIndicator>()) {
        indicator->ClearMailboxIndicator();
    } else {
        MailBox::ClearNewMailNotice();
    }
    if (detailsPanelController) detailsPanelController->CloseImmediately();
    // The screen's own view is not active yet, so the inbox cannot run a transition of its own.
    if (inboxPanelController) inboxPanelController->ShowImmediately();
    ProcessInboxLoading();
}

void MainPanelController_Mail::OnViewClosed() {
    if (inboxPanelController) inboxPanelController->CloseImmediately();
    if (detailsPanelController) detailsPanelController->CloseImmediately();
    if (stateController_Transaction) stateController_Transaction->Close();
    CancelTransaction(std::exchange(transaction_GetMails, nullptr));
    CancelTransaction(std::exchange(transaction_ReadMail, nullptr));
    CancelTransaction(std::exchange(transaction_ClaimMailRewards, nullptr));
    CancelTransaction(std::exchange(transaction_DeleteMail, nullptr));
}

void MainPanelController_Mail::CancelTransaction(const std::shared_ptr<Transaction>& transaction) {
    if (transaction && transaction->state() == Transaction::State::Processing) transaction->Cancel();
}

void MainPanelController_Mail::ProcessInboxLoading() {
    if (transaction_GetMails && transaction_GetMails->state() == Transaction::State::Processing) return;
    if (inboxPanelController) inboxPanelController->ChangeTransactionState(Transaction::State::Processing);
    const auto transaction = std::make_shared<ServerTransaction_GetMails>();
    transaction_GetMails = transaction;
    const engine::Ref<MainPanelController_Mail> self(this);
    Start(TransactionHelper::ProcessTransaction(
        transaction,
        [self, transaction] {
            if (!self || self->transaction_GetMails != transaction) return;
            if (self->inboxPanelController) {
                self->inboxPanelController->ChangeTransactionState(Transaction::State::Successful);
            }
            self->_mails.clear();
            for (const Mail& mail : transaction->response.Mails) self->_mails.push_back(std::make_shared<Mail>(mail));
            self->_selectedMailListItem = nullptr;
            if (self->inboxPanelController) self->inboxPanelController->LoadContent(&self->_mails);
        },
        [self, transaction] {
            if (self && self->transaction_GetMails == transaction && self->inboxPanelController) {
                self->inboxPanelController->ChangeTransactionState(Transaction::State::Failed);
            }
        }));
}

void MainPanelController_Mail::OnMailListItemClicked(int index) {
    MailListView* list = inboxPanelController ? inboxPanelController->mailListView.get() : nullptr;
    _selectedMailListItem = list ? list->GetMailItemAt(index) : nullptr;
    if (_selectedMailListItem) ShowSelectedMailDetails();
}

void MainPanelController_Mail::ShowSelectedMailDetails() {
    if (!_selectedMailListItem || !_selectedMailListItem->mail()) return;
    if (inboxPanelController) inboxPanelController->Close();
    if (detailsPanelController) {
        detailsPanelController->Show();
        detailsPanelController->LoadContent(_selectedMailListItem->mailEntry());
    }
    MarkMailAsRead(*_selectedMailListItem->mail());
}

void MainPanelController_Mail::MarkMailAsRead(const Mail& mail) {
    if (mail.MailStatus() != MailStatusType::Unread) return;
    const auto transaction = std::make_shared<ServerTransaction_ReadMail>(mail.MailboxId);
    transaction_ReadMail = transaction;
    const engine::Ref<MainPanelController_Mail> self(this);
    Start(TransactionHelper::ProcessTransaction(transaction, [self, transaction] {
        MailListView* list =
            self && self->inboxPanelController ? self->inboxPanelController->mailListView.get() : nullptr;
        MailListItem* item = list ? list->GetListItem(transaction->mailId) : nullptr;
        if (!item || item->mail()->MailStatus() != MailStatusType::Unread) return;
        item->mail()->MarkAsRead();
        item->Reload();
    }));
}

void MainPanelController_Mail::CloseSelectedMailDetails() {
    if (detailsPanelController) detailsPanelController->Close();
    if (inboxPanelController) inboxPanelController->Show();
}

bool MainPanelController_Mail::IsBusy() const {
    const auto running = [](const std::shared_ptr<Transaction>& transaction) {
        return transaction && transaction->state() == Transaction::State::Processing;
    };
    return running(transaction_ClaimMailRewards) || running(transaction_DeleteMail);
}

std::shared_ptr<Mail> MainPanelController_Mail::MailInDetails(std::string_view action) const {
    Mail* shown = detailsPanelController ? detailsPanelController->mail() : nullptr;
    for (const auto& mail : _mails) {
        if (mail.get() == shown) return mail;
    }
    engine::log::Warning("There is no mail open to {}.", action);
    return nullptr;
}

void MainPanelController_Mail::RunOnMail(std::shared_ptr<Transaction> transaction, std::shared_ptr<Mail> mail,
                                         void (MainPanelController_Mail::*onSuccess)(const std::shared_ptr<Mail>&)) {
    Reenter(stateController_Transaction.get(), Transaction::State::Processing);
    const engine::Ref<MainPanelController_Mail> self(this);
    Start(TransactionHelper::ProcessTransaction(
        std::move(transaction),
        [self, mail, onSuccess] {
            if (!self) return;
            Reenter(self->stateController_Transaction.get(), Transaction::State::Successful);
            ((*self).*onSuccess)(mail);
        },
        [self] {
            if (self) Reenter(self->stateController_Transaction.get(), Transaction::State::Failed);
        }));
}

MailListItem* MainPanelController_Mail::ListItemOf(const Mail& mail) const {
    MailListView* list = inboxPanelController ? inboxPanelController->mailListView.get() : nullptr;
    return list ? list->GetListItem(mail.MailboxId) : nullptr;
}

void MainPanelController_Mail::ProcessClaimMailReward() {
    if (IsBusy()) return;
    const auto mail = MailInDetails("claim");
    if (!mail || ClaimStateOf(*mail) != MailClaimState::Claimable_Unclaimed) return;
    transaction_ClaimMailRewards = std::make_shared<ServerTransaction_ClaimMailRewards>(mail->MailboxId);
    RunOnMail(transaction_ClaimMailRewards, mail, &MainPanelController_Mail::OnMailClaimed);
}

void MainPanelController_Mail::OnMailClaimed(const std::shared_ptr<Mail>& mail) {
    mail->MarkAsClaimed();
    if (MailListItem* item = ListItemOf(*mail)) item->Reload();
    if (detailsPanelController) detailsPanelController->Reload();
    ShowClaimedRewards(*mail);
}

void MainPanelController_Mail::ShowClaimedRewards(const Mail& mail) {
    if (RewardsObtainViewController* view = RewardsObtainViewController::instance()) {
        view->Show(mail.GetRewards().value_or(RewardList{}));
    } else {
        engine::log::Warning("There is no rewards view to show what the mail gave.");
    }
}

void MainPanelController_Mail::PromptDeleteMail() {
    if (IsBusy()) return;
    const auto mail = MailInDetails("delete");
    if (!mail || ClaimStateOf(*mail) == MailClaimState::Claimable_Unclaimed) return;
    const engine::Ref<MainPanelController_Mail> self(this);
    const auto answer = [self](MessageBoxResult result) {
        if (self && result == MessageBoxResult::Yes) self->ProcessDeleteMail();
    };
    if (message_PromptDeleteMail) {
        message_PromptDeleteMail->Show(answer);
    } else {
        MessageBoxComponent::messageBox().Show("Delete Mail", "Delete this mail?", MessageBoxButtons::YesNo, answer);
    }
}

void MainPanelController_Mail::ProcessDeleteMail() {
    if (IsBusy()) return;
    const auto mail = MailInDetails("delete");
    if (!mail) return;
    transaction_DeleteMail = std::make_shared<ServerTransaction_DeleteMail>(mail->MailboxId);
    RunOnMail(transaction_DeleteMail, mail, &MainPanelController_Mail::OnMailDeleted);
}

void MainPanelController_Mail::OnMailDeleted(const std::shared_ptr<Mail>& mail) {
    CloseSelectedMailDetails();
    std::erase(_mails, mail);
    MailListItem* item = ListItemOf(*mail);
    if (item && item->listView()) item->listView()->DestroyListItem(item);
    _selectedMailListItem = nullptr;
    if (inboxPanelController) inboxPanelController->LoadContent(&_mails);
}

}  // namespace kestrelfall
