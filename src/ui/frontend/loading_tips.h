#pragma once

#include <string>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "match/session/connection_reasons.h"

namespace engine {
class Image;
class Sprite;
class Text;
class Widget;
}  // namespace engine

namespace kestrelfall {

/// A character's tips go by its `CharacterId` plus one.
enum class TipType { GENERAL, TOVO, SEREL, KOVI, JARO, VESSA, GORM };
ENGINE_ENUM(TipType, GENERAL, TOVO, SEREL, KOVI, JARO, VESSA, GORM)

/// A set of tips: of the game at large, or about one character.
class TipData : public engine::Asset {
public:
    TipType Type = TipType::GENERAL;
    std::vector<std::string> Tips;
};

/// A random tip each time the loading curtain comes, with a character's name and pictures; the picture drifts a little
/// as the phone is moved.
class LoadingTipsManager : public engine::Component {
public:
    struct TipReference {
        std::string Name;
        engine::Ref<engine::Sprite> Pillar;
        std::vector<engine::Ref<engine::Sprite>> Characters;
    };
    using TipsDict = engine::OrderedMap<TipType, TipReference>;

    TipsDict characterDatabase;
    std::vector<engine::Ref<TipData>> tipsData;
    engine::Ref<engine::Image> characterImage;
    engine::Ref<engine::Image> pillarImage;
    engine::Ref<engine::Text> tipText;
    engine::Ref<engine::Text> nameText;
    bool enableCharacterMotion = false;
    float accelerationSpped = 3000.0f;
    engine::Vec2 clampTilt{10.0f, 10.0f};

    void OnCreate() override;
    void OnFrame() override;

    void RandomChangeTip();
    void ChangeTip(const TipData& selectedData, TipType selectedCharacter, const std::string& selectedTip);
    TipType GetCharacterType(const TipData& selectedData) const;

private:
    engine::Ref<engine::Widget> _characterImageTransform;
    engine::Vec2 _defaultPos{};
    engine::Vec3 _accelerationDirection{};
    engine::Vec3 _lastAcceleration{};
};

/// Marks the loading view's tips in a scene that previews them; it does nothing by itself.
class PreviewLoadingTips : public engine::Component {};

/// A text panel for information and for the state of the connection.
class ShowInfoPanel : public engine::Component {
public:
    engine::Ref<engine::Text> infoText;
    engine::Ref<engine::Text> pingText;
    engine::BoundEvent<> event;
    engine::BoundEvent<> event2;

    void ShowText(const std::string& info);
    /// Signed in on another device, the game closes 2 s later.
    void ShowPingStatus(bool success, DisconnectReason reason);
    void Quit();

    void OnDisable() override;

private:
    engine::Routine QuitLater();
};

}  // namespace kestrelfall
