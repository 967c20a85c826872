#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "engine/scene/component.h"
#include "framework/views/ui_singletons.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace kestrelfall {

class CharacterUnlockViewStyle;
class EntityDefinition;
class EntityPreviewPanelController;
class MainPanelController_CharacterOverview;
class StateMachineComponent;
class UIViewManager;
class ViewController;

/// One character of the selection list: portrait, name and whether the player has it yet.
class CharacterSelectionListItem : public UIListItem {
public:
    engine::Ref<engine::Text> textCharacterName;
    engine::Ref<engine::Image> imageCharacterIcon;
    engine::Ref<engine::Node> lockIndicator;
    engine::BoundEvent<> initalizedWithInfoEvent;
    engine::BoundEvent<> initalizedWithoutInfoEvent;  ///< The name and icon stay as the template has them.

    EntityDefinition* entityDefinition() const;
    bool isLocked() const { return _isLocked; }
    /// Shows or hides the lock with it.
    void setIsLocked(bool isLocked);

    virtual void LoadContent(EntityDefinition* entityDefinition);
    void Reload();

private:
    engine::Ref<EntityDefinition> _entityDefinition;
    bool _isLocked = false;
};

class CharacterSelectionListView : public UIListView {
public:
    /// One entry a definition, in order; a definition that did not load is left out with a line in the log.
    void Initialize(const std::vector<engine::Ref<EntityDefinition>>& entityDefinitions);
    /// Each entry with its own definition again, so that locks follow purchases and claims.
    void ReloadItems();
    /// The first entry of that character; nothing for a character that the list lacks.
    void Select(std::string_view characterId);
    using UIListView::Select;
};

/// The highlighted character's name and banner, handed to whatever the designer bound.
class CharacterSelectionDetailsPanelController : public engine::Component {
public:
    engine::BoundEvent<const std::string&> characterNameUpdatedEvent;
    engine::BoundEvent<engine::Ref<engine::Sprite>> characterBannerSpriteUpdatedEvent;

    void UpdateDetails(std::string_view characterId);
};

/// The menu's characters: the list, the highlighted one in 3D in its equipped skin, and the choice of it.
class MainPanelController_Characters : public engine::Component {
public:
    enum class CharacterLockState { Locked, Unlocked };
    ENGINE_NESTED_ENUM(CharacterLockState, Locked, Unlocked)

    engine::Ref<UIViewManager> viewManager;  ///< The scene's without one.
    engine::Ref<ViewController> viewController;
    /// The overview that `EditCharacter` opens; without one, the screen named `characterOverviewViewName`.
    engine::Ref<MainPanelController_CharacterOverview> characterOverviewPanelController;
    std::string characterOverviewViewName = "AgentOverview";
    engine::Ref<EntityPreviewPanelController> characterPreviewPanelController;
    std::string characterPreviewAnimation;  ///< Played on each model as it loads; none when empty.
    engine::Ref<CharacterSelectionListView> characterSelectionListView;
    engine::Ref<CharacterSelectionDetailsPanelController> characterDetailsPanelController;
    std::vector<engine::Ref<EntityDefinition>> characterDefinitions;
    engine::BoundEvent<> playerCharacterSelectedEvent;
    engine::BoundEvent<> characterSelectionEnableEvent;   ///< The highlighted character is not the player's yet.
    engine::BoundEvent<> characterSelectionDisableEvent;  ///< It is the player's already.
    engine::Ref<StateMachineComponent> characterLockStateController;

    bool isInitialized() const { return _isInitialized; }
    /// The highlighted character, kept while the screen is closed; empty before the first showing.
    const std::string& selectedCharacterId() const { return _selectedCharacterId; }

    /// Makes the highlighted character the player's. A locked one is refused, with a line in the log.
    void SelectCharacter();
    /// Picks the highlighted character for the esport lobby, in its equipped skin, leaving the local data as it is.
    void SelectCharacterInEsportLobby();
    void EditCharacter();
    void UpdateCharacterSelection(const std::string& characterId);
    void ClearPreviouslySelectedCharacter() { _selectedCharacterId.clear(); }
    void OnPlayerCharacterSelected() { playerCharacterSelectedEvent.Raise(); }
    void OnCharacterSelectionEnable() { characterSelectionEnableEvent.Raise(); }
    void OnCharacterSelectionDisable() { characterSelectionDisableEvent.Raise(); }

    void OnFirstFrame() override;

private:
    void OnViewStartShowing();
    void OnViewClosed();
    void OnSelectionChanged(int index);
    EntityDefinition* SelectedDefinition() const;

    bool _isInitialized = false;
    std::string _selectedCharacterId;
};

/// Puts the menu's backdrop back where it belongs, as it was made.
class BackgroundStageController : public engine::Component {
public:
    engine::Ref<engine::Node> backgroundStage;
    engine::Ref<engine::Node> backgroundStageContainer;

    void ResetStage();
};

/// The modal that announces a character the player has just unlocked, in that character's own style.
class CharacterUnlockViewController : public UIViewSingleton<CharacterUnlockViewController> {
public:
    engine::Ref<engine::Node> characterBackdropTransform;
    engine::Ref<engine::Node> characterPotraitTransform;
    engine::Ref<engine::Image> imageCharacterName;
    engine::Ref<engine::Image> characterBackdropImage;
    std::vector<engine::Ref<engine::Image>> characterPotraitImages;
    std::vector<engine::Ref<engine::Image>> characterGlowImages;

    /// Shows nothing for a character without a style.
    void Show(std::string_view characterId);
    using UIViewController::Show;

private:
    void ApplyStyle(const CharacterUnlockViewStyle& style);
};

}  // namespace kestrelfall
