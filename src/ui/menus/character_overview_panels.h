#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/resources/equipment_definition.h"
#include "engine/animation/tween.h"
#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace kestrelfall {

class AbilityDefinition;
class AssetDictionary;
class EntityPreviewPanelController;
class EntitySummaryStatsEntry;
class GearCustomizationViewController;
class GearSummaryPanelController;
class StateMachineComponent;
class Transaction;
struct ItemInfo;

/// The banner of one skin or pose, with its name.
class CharacterEquipmentSelectionBanner : public engine::Component {
public:
    engine::Ref<engine::Image> imageBanner;
    engine::Ref<engine::Text> textName;

    /// Null leaves the banner as it is.
    void Initialize(const ItemInfo* itemInfo);
};

/// One skin or pose of a character, with whether it is worn and whether the player has it.
class CharacterEquipmentSelectionListItem : public UIListItem {
public:
    engine::Ref<CharacterEquipmentSelectionBanner> banner;
    engine::Ref<StateMachineComponent> equipStateController;  ///< "True" while the character wears it.
    engine::Ref<StateMachineComponent> lockStateController;   ///< "True" until the player owns it.

    CharacterEquipmentDefinition* equipmentDefinition() const { return _equipmentDefinition.get(); }

    void LoadContent(CharacterEquipmentDefinition* definition);
    void Reload() { LoadContent(_equipmentDefinition.get()); }

private:
    engine::Ref<CharacterEquipmentDefinition> _equipmentDefinition;
};

class CharacterEquipmentSelectionListView : public UIListView {
public:
    /// By their `sortOrder`; an empty list leaves the view empty.
    void Initialize(std::vector<CharacterEquipmentDefinition*> definitions);
    void ReloadItems();
    /// Null when no entry holds it.
    CharacterEquipmentSelectionListItem* GetListItem(std::string_view equipmentId) const;
};

/// Lists what a character can wear of one kind, shows the highlighted one on the model, and equips it.
class CharacterEquipmentSelectionViewController : public engine::Component {
public:
    engine::BoundEvent<> SelectedEquipmentUpdatedEvent;
    engine::BoundEvent<> EquipmentChangedEvent;  ///< After an equip went through.

    engine::Ref<ViewController> viewController;
    engine::Ref<EntityPreviewPanelController> characterPreviewPanelController;
    engine::Ref<CharacterEquipmentSelectionListView> equipmentSelectionListView;
    engine::Ref<engine::Text> labelSelectedEquipmentName;
    engine::Ref<engine::Button> buttonEquip;
    engine::Ref<StateMachineComponent> equipableStateController;    ///< "True" when the highlighted one can be worn.
    engine::Ref<StateMachineComponent> transactionStateController;  ///< `Processing`, `Successful` or `Failed`.

    const std::string& selectedCharacterId() const { return _selectedCharacterId; }
    CharacterEquipmentSelectionListItem* selectedListItem() const { return _selectedListItem.get(); }
    const std::shared_ptr<Transaction>& equipTransaction() const { return _equipTransaction; }

    void Initialize(std::string characterId) { _selectedCharacterId = std::move(characterId); }
    /// Does nothing while an equip is under way, or for what cannot be worn.
    void ProcessEquip();
    void OnSelectedEquipmentUpdated() { SelectedEquipmentUpdatedEvent.Raise(); }

    void OnCreate() override;

protected:
    virtual void OnEquipSuccessful();
    virtual void OnEquipFailed();
    virtual std::string GetCurrentEquipmentId() = 0;
    virtual std::vector<CharacterEquipmentDefinition*> GetSelectableEquipmentDefinitions() = 0;
    virtual std::shared_ptr<Transaction> CreateEquipTransaction() = 0;
    virtual void UpdateSelectionCharacterPreview() = 0;
    virtual void RevertSelectionCharacterPreview() = 0;

    CharacterEquipmentDefinition* SelectedDefinition() const;

private:
    void OnSelectionChanged(int index);
    void OnViewStartShowing();
    void OnViewStartClosing() { RevertSelectionCharacterPreview(); }
    void OnViewClosed();
    void UpdateEquipableState();

    std::string _selectedCharacterId;
    engine::Ref<CharacterEquipmentSelectionListItem> _selectedListItem;
    std::shared_ptr<Transaction> _equipTransaction;
    std::string _previousSelectedEquipmentId;
};

/// The character's skins: the highlighted one is shown on the model at once.
class CharacterEquipmentSelectionView_Skin : public CharacterEquipmentSelectionViewController {
protected:
    std::string GetCurrentEquipmentId() override;
    std::vector<CharacterEquipmentDefinition*> GetSelectableEquipmentDefinitions() override;
    std::shared_ptr<Transaction> CreateEquipTransaction() override;
    void UpdateSelectionCharacterPreview() override;
    void RevertSelectionCharacterPreview() override;
};

/// The character's poses of one type: the model strikes the highlighted one, again when it is tapped again.
class CharacterEquipmentSelectionView_Pose : public CharacterEquipmentSelectionViewController {
public:
    EntityPoseType poseType = EntityPoseType::Undefined;
    float poseAnimationCrossFadeDuration = 0.3f;  ///< Seconds.
    std::string animatorDefaultStateName;

    void OnCreate() override;

protected:
    std::string GetCurrentEquipmentId() override;
    std::vector<CharacterEquipmentDefinition*> GetSelectableEquipmentDefinitions() override;
    std::shared_ptr<Transaction> CreateEquipTransaction() override;
    void UpdateSelectionCharacterPreview() override;
    void RevertSelectionCharacterPreview() override;

private:
    void OnItemClicked(int index);
    void CrossFadeTo(const std::string& state);
};

/// The banner of what a character wears of one kind.
class CharacterEquipmentSummaryPanelController : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<CharacterEquipmentSelectionBanner> equipmentBanner;

    const std::string& characterId() const { return _characterId; }

    virtual void LoadContent(std::string characterId);
    void Reload() { LoadContent(_characterId); }

protected:
    virtual std::string EquippedId() const = 0;

private:
    std::string _characterId;
};

class CharacterEquipmentSummaryPanel_Skin : public CharacterEquipmentSummaryPanelController {
protected:
    std::string EquippedId() const override;
};

class CharacterEquipmentSummaryPanel_Pose : public CharacterEquipmentSummaryPanelController {
public:
    EntityPoseType poseType = EntityPoseType::Undefined;

protected:
    std::string EquippedId() const override;
};

/// Moves the preview aside while something is edited beside it.
class CharacterPreviewPanelPositionController : public engine::Component {
public:
    engine::Ref<engine::Node> panel;
    engine::Vec3 shiftOffsetWhenEdit;
    float shiftDuration = 0.5f;  ///< Seconds.

    void ShiftPanel(bool isEdit);
    void ResetPosition();

private:
    engine::Tween _shiftTween;
};

class CharacterInfoPanelController : public UIViewController {
public:
    engine::Ref<engine::Text> textCharacterName;

    void LoadContent(std::string_view characterId);
};

/// One rating bar: a name, and a slider from 0 to 5.
class EntitySummaryStatsListItem : public UIListItem {
public:
    engine::Ref<engine::Text> textStatsName;
    engine::Ref<engine::Slider> valueSlider;

    void LoadContent(const EntitySummaryStatsEntry& entry);
};

class EntitySummaryStatsListView : public UIListView {
public:
    void Initialize(std::string_view entityId);
};

class CharacterSummaryStatsPanelController : public UIViewController {
public:
    engine::Ref<EntitySummaryStatsListView> summaryStatsListView;

    void LoadContent(std::string_view characterId);
};

/// One ability's icon in a frame of its kind.
class SkillListItem : public UIListItem {
public:
    engine::Ref<AssetDictionary> skillFrameSprites;  ///< By `AbilityType` name.
    engine::Ref<engine::Image> imageFrame;
    engine::Ref<engine::Image> imageIcon;

    const std::string& characterId() const { return _characterId; }
    AbilityDefinition* abilityDefinition() const;

    void LoadContent(std::string characterId, AbilityDefinition* abilityDefinition);

private:
    std::string _characterId;
    engine::Ref<AbilityDefinition> _abilityDefinition;
};

class SkillListView : public UIListView {
public:
    /// The character's abilities: attack, skill, then ultimate.
    void Initialize(std::string_view characterId);
};

/// What one ability does, with a picture of it.
class SkillInfoPanelController : public UIViewController {
public:
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<engine::Image> imagePreview;

    void Show(std::string_view characterId, const AbilityDefinition& abilityDefinition);
    using UIViewController::Show;
};

class SkillSummaryPanelController : public UIViewController {
public:
    engine::Ref<SkillListView> skillListView;
    engine::Ref<SkillInfoPanelController> skillInfoPanelController;

    void LoadContent(std::string characterId);

    void OnCreate() override;

private:
    void OnSkillClicked(int index);

    std::string _selectedCharacterId;
};

/// One character up close: the model in its skin, ratings and skills, and what it wears, with the views that change
/// its skin and its pose.
class MainPanelController_CharacterOverview : public engine::Component {
public:
    engine::Ref<UIViewController> viewController;
    std::vector<engine::Ref<ViewController>> subPanels;  ///< Put away while a selection view is open.
    engine::Ref<EntityPreviewPanelController> characterPreviewPanelController;
    engine::Ref<CharacterInfoPanelController> characterInfoPanelController;
    engine::Ref<CharacterSummaryStatsPanelController> summaryStatsPanelController;
    engine::Ref<GearSummaryPanelController> gearSummaryPanelController;
    engine::Ref<SkillSummaryPanelController> skillSummaryPanelController;
    engine::Ref<CharacterEquipmentSummaryPanelController> skinSummaryPanelController;
    engine::Ref<CharacterEquipmentSummaryPanelController> victoryPoseSummaryPanelController;
    /// The gear screen that a tap on a slot opens; without one, the screen named `gearCustomizationViewName`.
    engine::Ref<GearCustomizationViewController> gearCustomizationViewController;
    std::string gearCustomizationViewName = "Gear";
    engine::Ref<CharacterPreviewPanelPositionController> characterPreviewPanelPositionController;
    engine::Ref<CharacterEquipmentSelectionViewController> skinSelectionViewController;
    engine::Ref<CharacterEquipmentSelectionViewController> victoryPoseSelectionViewController;
    engine::Ref<engine::Button> buttonEditSkin;
    engine::Ref<engine::Button> buttonEditVictoryPose;

    const std::string& selectedCharacterId() const { return _selectedCharacterId; }

    void Initialize(std::string characterId) { _selectedCharacterId = std::move(characterId); }
    void ShowGearCustomizationView();
    void ShowSkinSelectionView();
    void ShowVictoryPoseSelectionView();
    void ToggleEquipmentSelectionView(CharacterEquipmentSelectionViewController* view, bool active);
    void ToggleSubPanels(bool active);

    void OnFirstFrame() override;

private:
    void OnViewStartShowing();
    void OnViewClosed();
    /// A back request closes an open selection view first.
    bool ValidateCloseView();
    void OnGearSlotClicked(int) { ShowGearCustomizationView(); }

    std::string _selectedCharacterId;
};

}  // namespace kestrelfall
