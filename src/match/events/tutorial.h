#pragma once

#include <string>
#include <string_view>

#include "engine/core/bound_event.h"
#include "engine/scene/asset.h"
#include "framework/views/ui_singletons.h"
#include "match/events/game_event_manager.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace kestrelfall {

/// Sends a new player through the tutorial, once.
struct BeginnerTutorialSceneLoader {
    static constexpr std::string_view TutorialSceneName = "GameClient_Tutorial";
    static constexpr std::string_view Key_TutorialLoaded = "BeginnerTutorialLoaded";

    static bool isTutorialLoaded();
    static void setIsTutorialLoaded(bool isLoaded);
    /// False if it has been started before, whether it was finished or not.
    static bool TryLoad();
};

/// One page.
class TutorialDefinition : public engine::Asset {
public:
    std::string title;
    std::string message;
    engine::Ref<engine::Sprite> image;
};

class TutorialViewController : public UIViewControllerSingleton<TutorialViewController> {
public:
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textMessage;
    engine::Ref<engine::Image> imageDisplay;

    using UIViewController::Show;
    void Show(const TutorialDefinition& page);
};

/// Shows a page, and keeps the player's input off until the player has closed it.
class TutorialEvent_TutorialView : public GameEventObject {
public:
    engine::Ref<TutorialDefinition> tutorialDefinition;
    engine::BoundEvent<> completedEvent;

    engine::Routine Play() override;
    void OnDestroy() override { ReleaseInput(); }

private:
    void ReleaseInput();
};

/// The opening page: waits for the game to start, and holds the player's ultimate back for a later lesson.
class TutorialEvent_Initialization : public TutorialEvent_TutorialView {
public:
    float initialTutorialDelay = 1.0f;  ///< Scaled seconds.
    engine::BoundEvent<> initializeEvent;

    static void TogglePlayerUltimateCharge(bool enable);

    engine::Routine Play() override;
};

/// Ends the game without a result, and leaves for the main menu.
class TutorialEvent_Completion : public GameEventObject {
public:
    engine::BoundEvent<> initializeEvent;
    float exitDelay = 2.0f;  ///< Scaled seconds.

    engine::Routine Play() override;
};

/// While enabled, it tells when the player has used one ability. If that is the ultimate, it keeps it charged, so that
/// a miss costs no wait.
class TutorialAbilityLesson : public engine::Component {
public:
    int actionIndex = 0;
    engine::BoundEvent<> usedEvent;  ///< When the ability has ended.

    void OnFrame() override;

private:
    bool _wasInUse = false;
};

}  // namespace kestrelfall
