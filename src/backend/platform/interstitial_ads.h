#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "framework/views/singleton.h"

// Interstitial adverts, as this machine has them: the advertising service's place is taken by a full-screen card of
// the game's own, whose close button comes after a short countdown.
namespace kestrelfall {

/// The advertising service: initialised once with the application key, it loads one interstitial at a time and shows
/// it over everything.
struct InterstitialAds {
    static constexpr std::string_view CardPath = "GameUI/Adverts/InterstitialAdCard";

    static engine::Event<const std::string&>& InterstitialAdLoadFailedEvent();
    static engine::Event<>& InterstitialAdShowSucceededEvent();
    static engine::Event<const std::string&>& InterstitialAdShowFailedEvent();
    static engine::Event<>& InterstitialAdClosedEvent();
    /// False once the process has begun to shut the service down.
    static bool IsEventDispatcherAlive();

    /// The service's own check that it is set up; logs what it finds.
    static void ValidateIntegration();
    static void Init(std::string_view appKey);
    static void OnApplicationPause(bool isPaused);
    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial();
};

/// Starts the advertising service once for the run; the first scene's copy stays, later ones go.
class AdsInitializer : public Singleton<AdsInitializer> {
public:
    std::string appKey;  ///< Eight hexadecimal digits.

    void OnCreate() override { _isKept = KeepUnlessDuplicate(); }
    void OnFirstFrame() override;
    void OnPause(bool isPaused) override {
        if (_isKept) InterstitialAds::OnApplicationPause(isPaused);
    }

private:
    bool _isKept = false;
};

/// The advert itself: it counts down, then offers its close button.
class InterstitialAdCard : public engine::Component {
public:
    float closeDelay = 5.0f;  ///< Seconds of real time.
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Button> closeButton;

    void OnFirstFrame() override;
    void OnFrame() override;
    void Close();

private:
    float _shownAt = -1.0f;
};

/// What the result scene's main view offers a pre-exit step: an action asked before it leaves (true: wait), and
/// its exit.
class PreExitView {
public:
    virtual ~PreExitView() = default;
    virtual void SetPreExitAction(std::function<bool()> action) = 0;
    virtual void Exit() = 0;
};

/// Shows an interstitial when the player leaves the result scene, then skips `adServeInterval` result scenes; never
/// on the broadcast client.
class InterstitialAdsController_GameResult : public engine::Component {
public:
    static int& AdServeCountdown();

    int adServeInterval = 2;
    /// A component of the result scene's main view that implements `PreExitView`.
    engine::Ref<engine::Component> gameResultMainViewController;

    void EnablePreExitAd();
    void DisablePreExitAd();
    bool OnPreExit();

    void OnFirstFrame() override;
    void OnDestroy() override;
    void OnPause(bool isPaused) override { InterstitialAds::OnApplicationPause(isPaused); }

private:
    PreExitView* view() const;
    void OnInterstitialAdLoadFailed(const std::string& error);
    void OnInterstitialAdShowSucceeded();
    void OnInterstitialAdShowFailed(const std::string& error);
    void OnInterstitialAdClosed();

    bool _isSubscribed = false;
};

}  // namespace kestrelfall
