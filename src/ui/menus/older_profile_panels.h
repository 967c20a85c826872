#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class EntityPreviewPanelController;
class LevelProgressPanelController;
class UIViewController;

/// The earlier profile panel: the player's own, with its edit marks, or another player's, as it was given.
class PlayerProfilePanelController : public engine::Component {
public:
    engine::Ref<UIViewController> viewController;
    engine::Ref<EntityPreviewPanelController> characterPreview;
    std::vector<engine::Ref<engine::Node>> editIcon;  ///< Shown only while the profile can be edited.
    bool canEdit = false;
    engine::Ref<engine::Text> playerAgentIdText;
    engine::Ref<engine::Text> playerNameText;
    engine::Ref<engine::Image> playerAvatarImage;
    engine::Ref<LevelProgressPanelController> levelProgressPanel;

    std::string playerAgentId;
    std::string playerName;
    engine::Ref<engine::Sprite> playerAvatar;
    int playerLevel = 0;
    int playerExp = 0;  ///< In all.
    std::string playerCharacterPreviewId;

    /// Another player's profile. An icon id that is not shipped shows the default icon.
    void SetContent(int playerId, std::string_view playerName, std::string_view playerAvatarId, int playerLevel,
                    int playerExp, std::string_view playerCharacterPreviewId);

    void OnCreate() override;

private:
    void OnViewStartShowing();
};

/// One icon of the avatar picker.
class PlayerAvatarItemController : public engine::Component {
public:
    engine::Ref<engine::Image> image;

    int index() const { return _index; }

    void Set(int index, engine::Sprite* icon, std::function<void(int)> onSelect);
    /// What the item's button calls.
    void Select();

private:
    int _index = -1;
    std::function<void(int)> _onSelect;
};

/// The earlier avatar picker: every profile icon as a button, and the one chosen stored when it closes.
class PlayerChangeAvatarController : public engine::Component {
public:
    static constexpr int kNoSelection = -1;

    engine::Ref<UIViewController> viewController;
    engine::Ref<PlayerAvatarItemController> avatarItemPrefab;
    engine::Ref<engine::Node> avatarParent;
    engine::Color selectedColor;  ///< White unless the data says otherwise, as is the other.
    engine::Color unselectColor;

    int selectedAvatarIndex() const { return _selectedAvatarIndex; }
    const std::vector<engine::Ref<engine::Image>>& avatarImage() const { return _avatarImage; }

    void OnSelect(int index);
    void ClearContents();

    void OnCreate() override;

private:
    void OnViewStartShowing();
    void OnViewStartClosing();

    int _selectedAvatarIndex = kNoSelection;
    std::vector<engine::Ref<engine::Image>> _avatarImage;
};

}  // namespace kestrelfall
