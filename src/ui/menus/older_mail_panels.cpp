/*
 * Runs a mailbox: each showing clears the panel, asks the mail service for the mails and spawns
 * one pooled row per mail. A clicked row calls back with its index and mail, which opens that mail
 * beside the list or, on a second click, closes it. A row and the open panel share the same Mail
 * object, so a status set through one is seen by the other. A fetch counter keeps the reply to an
 * earlier request from filling the list.
 */
#include "ui/menus/older_mail_panels.h"

#include <algorithm>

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
#include "framework/services/object_pool.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/main_menu_indicator.h"

namespace kestrelfall {

ENGINE_TYPE(MailHeaderController, engine::Component) {
    ENGINE_FIELDS(mailIconRead, mailIconUnread, highLight, mailStatusIcon, mailAttachmentIcon, mailTitleText,
                  mailDateText);
    type.Method("Select", &MailHeaderController::Select);
}

ENGINE_TYPE(MainPanelController_Mailbox, engine::Component) {
    ENGINE_FIELDS(viewController, mainMenuIndicator, mailHeaderPrefab, mailRewardPrefab, mailHeaderScroll,
                  mailRewardScroll, mailMessagesScroll, mailTitleText, mailMessagesText, rightPanel, rewardPanel,
                  claimRewardButton);
    type.Method("ClaimMailReward", &MainPanelController_Mailbox::ClaimMailReward);
    type.Method("DeleteMail", &MainPanelController_Mailbox::DeleteMail);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string_view value) {
    if (text) text->setText(value);
}

}  // namespace

// Rows come from a pool, so the texts, the highlight and the callback are all set afresh;
// otherwise a reused row could keep the look of its last mail. The mail must not be null, as it is
// read without a check.
void MailHeaderController::SetMail(int index, std::shared_ptr<Mail> mail, SelectCallback onSelect) {
    _index = index;
    _mail = std::move(mail);
    OnSelect = std::move(onSelect);
    if (mailStatusIcon) {
        // A claimed mail gets the read icon too, since only Unread is singled out.
        mailStatusIcon->sprite = _mail->MailStatus() == MailStatusType::Unread ? mailIconUnread : mailIconRead;
    }
    if (mailAttachmentIcon) mailAttachmentIcon->SetActive(_mail->Rewards && !_mail->Rewards->empty());
    SetText(mailTitleText, _mail->Title);
    const auto created = _mail->CreatedDate();
    SetText(mailDateText, created ? DateTimeHelper::GetFullDateTime(*created) : "");
    SetHighlight(false);
}

void MailHeaderController::SetHighlight(bool isOn) {
    if (highLight) highLight->SetActive(isOn);
}

void MailHeaderController::Select() {
    if (!_mail) return;
    // Lit before the callback runs, because the callback puts the light out again when this click
    // closes the open mail.
    SetHighlight(true);
    // Must also come before the callback: opening the mail sets its status to Read, after which
    // this test would fail and the unread icon would stay.
    if (mailStatusIcon && _mail->MailStatus() == MailStatusType::Unread) mailStatusIcon->sprite = mailIconRead;
    if (OnSelect) OnSelect(_index, _mail);
}

void MainPanelController_Mailbox::OnFirstFrame() {
    if (claimRewardButton) claimRewardButton->onClick.AddUnique(this, &MainPanelController_Mailbox::ClaimMailReward);
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Mailbox::ShowMailbox);
    // The view may already be open by this component's first frame, in which case its event has
    // passed and the list is loaded directly.
    if (viewController->viewState() != ViewState::Closed) ShowMailbox();
}

// Resets the selection and gives the rows back to the pool. It reaches beyond the panel as well,
// clearing the main menu's mailbox indicator and the new mail notice. Rewards already spawned stay
// until ShowRewards next runs.
void MainPanelController_Mailbox::ClearContent() {
    _toggleSelect = false;
    _lastSelectedRow = -1;
    _lastSelectedMail = nullptr;
    for (const auto& row : _rows) {
        if (row) ObjectPool::Recycle(row.get());
    }
    _rows.clear();
    if (rightPanel) rightPanel->SetActive(false);
    MainMenuIndicator* indicator =
        mainMenuIndicator ? mainMenuIndicator.get() : engine::FindInScenes<MainMenuIndicator>();
    if (indicator) MainMenuIndicator::ClearIndicator(indicator->mailboxIndicator.get());
    MailBox::ClearNewMailNotice();
}

void MainPanelController_Mailbox::ShowMailbox() {
    ClearContent();
    // Numbers each request. If the mailbox is shown twice quickly, the requests are 1 and 2; when
    // the reply to 1 arrives, _fetch is 2 and the reply is dropped. The Ref is tested first
    // because the panel may be gone by then.
    const int fetch = ++_fetch;
    const engine::Ref<MainPanelController_Mailbox> self(this);
    MailBox::GetMails([self, fetch](const MailBoxResponse& reply) {
        if (self && self->_fetch == fetch) self->OnMailsReceived(reply);
    });
}

void MainPanelController_Mailbox::OnMailsReceived(const MailBoxResponse& reply) {
    // Cleared again right before filling, so that the index given to each row starts at 0 and
    // matches its place in _rows.
    ClearContent();
    if (!mailHeaderPrefab) return;
    engine::Node* content =
        mailHeaderScroll && mailHeaderScroll->content ? &mailHeaderScroll->content->node() : nullptr;
    const engine::Ref<MainPanelController_Mailbox> self(this);
    for (const Mail& mail : reply.Mails) {
        auto* row = ObjectPool::Spawn(mailHeaderPrefab, ObjectPool::Placement(content));
        // A pooled row may sit anywhere among its siblings, so its place is set to keep the order
        // of the reply. The size is read before the row is added, which makes it the new row's
        // index.
        row->node().setSiblingIndex(static_cast<int>(_rows.size()));
        // The mail is copied because the reply is only borrowed for this call, while the row keeps
        // its mail.
        row->SetMail(static_cast<int>(_rows.size()), std::make_shared<Mail>(mail),
                     [self](int index, const std::shared_ptr<Mail>& selected) {
                         if (self) self->OnSelectRow(index, selected);
                     });
        _rows.emplace_back(row);
    }
}

// Gives null for an index out of range, including the -1 that stands for no selection.
MailHeaderController* MainPanelController_Mailbox::RowAt(int index) const {
    return index >= 0 && index < static_cast<int>(_rows.size()) ? _rows[index].get() : nullptr;
}

// Say row 2 is clicked three times. First, previous is -1 and the mail opens with _toggleSelect
// true. Second, previous equals 2 and the mail was open, so the highlight and the panel go off and
// the toggle turns false. Third, the mail opens again. If row 4 is clicked next, row 2 loses its
// highlight and row 4 is open.
void MainPanelController_Mailbox::OnSelectRow(int index, const std::shared_ptr<Mail>& mail) {
    const int previous = _lastSelectedRow;
    // Set before OpenMail, which marks a mail as read only while a row is selected.
    _lastSelectedRow = index;
    _lastSelectedMail = mail;
    OpenMail(mail);
    if (previous < 0) {
        _toggleSelect = true;
    } else if (previous == index) {
        const bool wasOpen = _toggleSelect;
        _toggleSelect = !_toggleSelect;
        if (wasOpen) {
            if (MailHeaderController* row = RowAt(index)) row->SetHighlight(false);
            if (rightPanel) rightPanel->SetActive(false);
        }
    } else {
        // The clicked row has lit itself in Select, so only the previous one needs changing.
        if (MailHeaderController* row = RowAt(previous)) row->SetHighlight(false);
        _toggleSelect = true;
    }
}

void MainPanelController_Mailbox::OpenMail(const std::shared_ptr<Mail>& mail) {
    if (rightPanel) rightPanel->SetActive(true);
    SetText(mailTitleText, mail->Title);
    SetText(mailMessagesText, mail->Message);
    if (mailMessagesScroll && mailMessagesScroll->content) {
        const engine::Vec2 offset = mailMessagesScroll->content->offset();
        // Puts the vertical scroll back to the start, so that the position reached in the last
        // mail does not carry over; the horizontal offset is kept.
        mailMessagesScroll->content->setOffset({offset.x, 0.0f});
    }
    const bool hasRules = mail->Rewards && !mail->Rewards->empty();
    if (rewardPanel) rewardPanel->SetActive(hasRules);
    if (hasRules) ShowRewards(*mail->Rewards);
    if (claimRewardButton) claimRewardButton->interactable = mail->MailStatus() != MailStatusType::Claimed;
    // The local status changes without waiting for a reply, so opening the mail again sends no
    // second read request.
    if (mail->MailStatus() == MailStatusType::Unread && _lastSelectedRow >= 0) {
        MailBox::Read(mail->MailboxId);
        mail->SetMailStatus(MailStatusType::Read);
    }
}

void MainPanelController_Mailbox::ShowRewards(const RALList& rules) {
    for (const auto& reward : _rewards) {
        if (reward) ObjectPool::Recycle(reward.get());
    }
    _rewards.clear();
    if (!mailRewardPrefab) return;
    engine::Node* content =
        mailRewardScroll && mailRewardScroll->content ? &mailRewardScroll->content->node() : nullptr;
    for (const RAL& rule : rules) {
        engine::Sprite* sprite = nullptr;
        // May be null for an unknown resource. Both branches treat that like an id that leads
        // nowhere: they log a warning and skip the reward, and the others still show.
        const auto* entry = PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(rule.ResourceId);
        if (rule.Type == PlayerResourceType::Currency) {
            const auto currency = entry ? engine::ParseEnum<CurrencyType>(entry->associatedId) : std::nullopt;
            if (!currency) {
                engine::log::Warning("A mail's reward names the currency \"{}\", which the game does not have.",
                                     rule.ResourceId);
                continue;
            }
            sprite = GameUIResources::LoadCurrencyIcon(*currency);
        } else {
            const ItemInfo* info = entry ? InventoryResources::LoadItemInfo(entry->associatedId) : nullptr;
            if (!info) {
                engine::log::Warning("A mail's reward names the item \"{}\", which the game does not have.",
                                     rule.ResourceId);
                continue;
            }
            sprite = GameUIResources::LoadItemIcon(info->GetIconPath(0));
        }
        auto* reward = ObjectPool::Spawn(mailRewardPrefab, ObjectPool::Placement(content));
        if (reward->icon) reward->icon->sprite = sprite;
        SetText(reward->quantityText, "x" + std::to_string(rule.Adjustment));
        _rewards.emplace_back(reward);
    }
    // The panel grows with its rewards, up to a width that leaves the message its room.
    const auto* itemWidget = mailRewardPrefab->node().Get<engine::Widget>();
    const float itemWidth = itemWidget ? itemWidget->size().x : 0.0f;
    // With an item width of 80, two rules give (80 + 14) * 2 = 188, while four would give 376 and
    // are held to maxRewardSize, 335.
    const float width = std::min((itemWidth + 14.0f) * static_cast<float>(rules.size()), maxRewardSize);
    // The panel and its scroll view get the same width and keep their own heights; a missing one
    // is skipped.
    for (engine::Node* panel : {rewardPanel.get(), mailRewardScroll ? &mailRewardScroll->node() : nullptr}) {
        if (auto* widget = panel ? panel->Get<engine::Widget>() : nullptr) widget->setSize({width, widget->size().y});
    }
}

void MainPanelController_Mailbox::ClaimMailReward() {
    // Copied so that the reply marks the mail that was claimed, whichever one is selected by then.
    // A mail closed by a second click still counts, since closing keeps _lastSelectedMail.
    const auto mail = _lastSelectedMail;
    if (!mail) {
        engine::log::Warning("There is no mail open to claim.");
        return;
    }
    const engine::Ref<MainPanelController_Mailbox> self(this);
    MailBox::Claim(mail->MailboxId, [self, mail](const VorqResponse&) {
        if (self) self->ClaimRewardSucess(mail);
    });
}

void MainPanelController_Mailbox::ClaimRewardSucess(const std::shared_ptr<Mail>& mail) {
    // No selection means that the list was cleared after the claim was sent, so there is nothing
    // on show to update.
    if (_lastSelectedRow < 0) return;
    if (claimRewardButton) claimRewardButton->interactable = false;
    mail->SetMailStatus(MailStatusType::Claimed);
    MessageBoxComponent::messageBox().Show("Claim Rewards", "Your rewards has been successfully claimed.",
                                           MessageBoxButtons::Ok);
}

void MainPanelController_Mailbox::DeleteMail() {
    if (!_lastSelectedMail) {
        engine::log::Warning("There is no mail open to delete.");
        return;
    }
    MailBox::Delete(_lastSelectedMail->MailboxId);
}

}  // namespace kestrelfall
