#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/menus/mail_panels.h"

// The mailbox that the mail screen replaced: no flow opens it, and a scene may still place it. Its rows show their
// rewards as the mail screen's do.
namespace kestrelfall {

/// One row of the older mailbox: read or unread, whether something is attached, title and date.
class MailHeaderController : public engine::Component {
public:
    engine::Ref<engine::Sprite> mailIconRead;
    engine::Ref<engine::Sprite> mailIconUnread;
    engine::Ref<engine::Node> highLight;
    engine::Ref<engine::Image> mailStatusIcon;
    engine::Ref<engine::Node> mailAttachmentIcon;
    engine::Ref<engine::Text> mailTitleText;
    engine::Ref<engine::Text> mailDateText;

    using SelectCallback = std::function<void(int, const std::shared_ptr<Mail>&)>;

    int index() const { return _index; }
    const std::shared_ptr<Mail>& mail() const { return _mail; }

    void SetMail(int index, std::shared_ptr<Mail> mail, SelectCallback onSelect);
    /// The row's click.
    void Select();
    void SetHighlight(bool isOn);

private:
    int _index = 0;
    std::shared_ptr<Mail> _mail;
    SelectCallback OnSelect;
};

/// The older mailbox: a list of mail headers, and the open mail beside it with its rewards and a claim button. It
/// calls the mail service itself.
class MainPanelController_Mailbox : public engine::Component {
public:
    static constexpr float maxRewardSize = 335.0f;

    engine::Ref<ViewController> viewController;
    engine::Ref<MainMenuIndicator> mainMenuIndicator;  ///< Home's, when unset.
    engine::Ref<MailHeaderController> mailHeaderPrefab;
    engine::Ref<MailRewardController> mailRewardPrefab;
    engine::Ref<engine::ScrollView> mailHeaderScroll;
    engine::Ref<engine::ScrollView> mailRewardScroll;
    engine::Ref<engine::ScrollView> mailMessagesScroll;
    engine::Ref<engine::Text> mailTitleText;
    engine::Ref<engine::Text> mailMessagesText;
    engine::Ref<engine::Node> rightPanel;
    engine::Ref<engine::Node> rewardPanel;
    engine::Ref<engine::Button> claimRewardButton;

    const std::vector<engine::Ref<MailHeaderController>>& rows() const { return _rows; }
    const std::shared_ptr<Mail>& lastSelectedMail() const { return _lastSelectedMail; }
    bool toggleSelect() const { return _toggleSelect; }

    void ShowMailbox();
    void ClearContent();
    void ClaimMailReward();
    void DeleteMail();

    void OnFirstFrame() override;

private:
    void OnMailsReceived(const MailBoxResponse& reply);
    void OnSelectRow(int index, const std::shared_ptr<Mail>& mail);
    void OpenMail(const std::shared_ptr<Mail>& mail);
    void ShowRewards(const RALList& rules);
    void ClaimRewardSucess(const std::shared_ptr<Mail>& mail);
    MailHeaderController* RowAt(int index) const;

    std::vector<engine::Ref<MailHeaderController>> _rows;
    std::vector<engine::Ref<MailRewardController>> _rewards;
    int _lastSelectedRow = -1;
    bool _toggleSelect = false;
    std::shared_ptr<Mail> _lastSelectedMail;
    int _fetch = 0;
};

}  // namespace kestrelfall
