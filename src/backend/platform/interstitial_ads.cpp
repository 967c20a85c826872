/*
 * Puts a full-screen card between the result scene and its exit, with a number of scenes skipped
 * after each showing. One process-wide Service record holds the state, from initialised to loaded
 * to shown, and its events report each step. AdsInitializer checks the key, which must happen
 * before a load can succeed. The result scene's controller then subscribes, loads and hooks the
 * view's pre-exit action; that action shows the card, and the closed or failed event lets the view
 * leave.
 */
#include "backend/platform/interstitial_ads.h"

#include <cmath>

#include "backend/lobby/esport_lobby.h"
#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(AdsInitializer, engine::Component) { type.Field("appKey", &AdsInitializer::appKey); }
ENGINE_TYPE(InterstitialAdCard, engine::Component) {
    type.Field("closeDelay", &InterstitialAdCard::closeDelay);
    type.Field("countdownText", &InterstitialAdCard::countdownText);
    type.Field("closeButton", &InterstitialAdCard::closeButton);
    type.Method("Close", &InterstitialAdCard::Close);
}
ENGINE_TYPE(InterstitialAdsController_GameResult, engine::Component) {
    type.Field("adServeInterval", &InterstitialAdsController_GameResult::adServeInterval);
    type.Field("gameResultMainViewController", &InterstitialAdsController_GameResult::gameResultMainViewController);
}

namespace {

struct Service {
    engine::Event<const std::string&> loadFailed;
    engine::Event<> showSucceeded;
    engine::Event<const std::string&> showFailed;
    engine::Event<> closed;
    bool isInitialized = false;
    bool isLoaded = false;
    bool isAlive = true;
    engine::Ref<engine::Node> shown;
};
engine::Global<Service> service;

/// The process-wide count of result scenes to skip; 0 when the process starts.
engine::Global<int> adServeCountdown;

// Checks the form alone: "0a1B2c3D" passes, while "0a1b2c3" is too short and "0a1b2c3g" has a
// letter outside the range.
bool IsAppKey(std::string_view key) {
    return key.size() == 8 && key.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

}  // namespace

engine::Event<const std::string&>& InterstitialAds::InterstitialAdLoadFailedEvent() { return service->loadFailed; }
engine::Event<>& InterstitialAds::InterstitialAdShowSucceededEvent() { return service->showSucceeded; }
engine::Event<const std::string&>& InterstitialAds::InterstitialAdShowFailedEvent() { return service->showFailed; }
engine::Event<>& InterstitialAds::InterstitialAdClosedEvent() { return service->closed; }
bool InterstitialAds::IsEventDispatcherAlive() { return service->isAlive; }

void InterstitialAds::ValidateIntegration() {
    const bool hasCard = engine::assets::Load<engine::Node>(CardPath) != nullptr;
    engine::log::Info("Interstitial adverts: the card is {}", hasCard ? "in place" : "missing");
}

void InterstitialAds::Init(std::string_view appKey) {
    // Set on each call, so a later call with a malformed key switches the service off again.
    service->isInitialized = IsAppKey(appKey);
    if (!service->isInitialized) engine::log::Warning("Interstitial adverts are off: the application key is no key");
}

void InterstitialAds::OnApplicationPause(bool isPaused) {
    engine::log::Info("Interstitial adverts: {}", isPaused ? "paused" : "resumed");
}

void InterstitialAds::LoadInterstitial() {
    if (!service->isInitialized) {
        service->loadFailed.Raise("The advertising service is not initialised");
        return;
    }
    // Loading means checking that the card asset can be found. Failures are raised from within
    // this call, so a listener must subscribe before calling it.
    service->isLoaded = engine::assets::Load<engine::Node>(CardPath) != nullptr;
    if (!service->isLoaded) service->loadFailed.Raise("No advert to show");
}

// A card still on screen blocks the next one, even if another load has succeeded meanwhile.
bool InterstitialAds::IsInterstitialReady() { return service->isLoaded && !service->shown; }

void InterstitialAds::ShowInterstitial() {
    // The card is null when nothing is ready and also when the asset cannot be loaded; both end in
    // the same failure event.
    const engine::Node* card = IsInterstitialReady() ? engine::assets::Load<engine::Node>(CardPath) : nullptr;
    if (!card) {
        service->showFailed.Raise("No advert is ready");
        return;
    }
    service->isLoaded = false;  // One showing for each load.
    service->shown = &engine::Instantiate(*card);
    service->showSucceeded.Raise();
}

void AdsInitializer::OnFirstFrame() {
    // A duplicate must not run the set-up again with its own key.
    if (!_isKept) return;
    InterstitialAds::ValidateIntegration();
    InterstitialAds::Init(appKey);
}

void InterstitialAdCard::OnFirstFrame() {
    // The countdown starts at the card's first frame, and the button stays hidden until OnFrame
    // finds the delay over.
    _shownAt = engine::Clock::realTime();
    if (closeButton) closeButton->node().SetActive(false);
}

void InterstitialAdCard::OnFrame() {
    // With a delay of 5 and 3.2 seconds gone, 1.8 are left, which rounds up to "Close in 2". At 5
    // seconds nothing is left: the text empties and the button appears.
    const float left = closeDelay - (engine::Clock::realTime() - _shownAt);
    const bool canClose = left <= 0.0f;
    if (countdownText) {
        countdownText->setText(canClose ? "" : "Close in " + std::to_string(int(std::ceil(left))));
    }
    // The activeSelf test keeps SetActive from being called again on each later frame.
    if (closeButton && canClose && !closeButton->node().activeSelf()) closeButton->node().SetActive(true);
}

void InterstitialAdCard::Close() {
    // Close can also be called by its registered name, so the delay is enforced here and not just
    // by hiding the button.
    if (engine::Clock::realTime() - _shownAt < closeDelay) return;
    node().Destroy();
    // Uses the process-wide record and no member, since the card has already been told to destroy
    // itself.
    service->closed.Raise();
}

// Returned by reference because the count must outlast the controller, which belongs to a single
// result scene.
int& InterstitialAdsController_GameResult::AdServeCountdown() { return *adServeCountdown; }

PreExitView* InterstitialAdsController_GameResult::view() const {
    // Null when no component is set or when it does not implement PreExitView, so callers test the
    // result.
    return dynamic_cast<PreExitView*>(gameResultMainViewController.get());
}

void InterstitialAdsController_GameResult::OnFirstFrame() {
    // The broadcast client shows a tournament to its staff and its stream: no advert comes between its matches.
    if (EsportAPI::isLoggedInAsGM() || EsportAPI::isSelectedRoleAsObserver()) return;
    // With an interval of 2, a showing sets the count to 2. The next two result scenes lower it to
    // 1 and 0 and stop here; the third loads an advert again.
    if (AdServeCountdown() > 0) {
        --AdServeCountdown();
        return;
    }
    // All four subscriptions come before the load, whose failure would otherwise go unheard.
    InterstitialAds::InterstitialAdLoadFailedEvent().Add(
        this, &InterstitialAdsController_GameResult::OnInterstitialAdLoadFailed);
    InterstitialAds::InterstitialAdShowSucceededEvent().Add(
        this, &InterstitialAdsController_GameResult::OnInterstitialAdShowSucceeded);
    InterstitialAds::InterstitialAdShowFailedEvent().Add(
        this, &InterstitialAdsController_GameResult::OnInterstitialAdShowFailed);
    InterstitialAds::InterstitialAdClosedEvent().Add(this,
                                                     &InterstitialAdsController_GameResult::OnInterstitialAdClosed);
    _isSubscribed = true;
    InterstitialAds::LoadInterstitial();
    // Hooked even when the load has failed: OnPreExit then finds nothing ready and returns false,
    // so the player leaves without waiting.
    EnablePreExitAd();
}

void InterstitialAdsController_GameResult::OnDestroy() {
    // Scenes that returned early added no handlers. Once the service is shutting down, its events
    // must be left alone.
    if (!_isSubscribed || !InterstitialAds::IsEventDispatcherAlive()) return;
    InterstitialAds::InterstitialAdLoadFailedEvent().RemoveAll(this);
    InterstitialAds::InterstitialAdShowSucceededEvent().RemoveAll(this);
    InterstitialAds::InterstitialAdShowFailedEvent().RemoveAll(this);
    InterstitialAds::InterstitialAdClosedEvent().RemoveAll(this);
}

void InterstitialAdsController_GameResult::EnablePreExitAd() {
    if (PreExitView* result = view()) result->SetPreExitAction([this] { return OnPreExit(); });
}

void InterstitialAdsController_GameResult::DisablePreExitAd() {
    if (PreExitView* result = view()) result->SetPreExitAction(nullptr);
}

bool InterstitialAdsController_GameResult::OnPreExit() {
    const bool isReady = InterstitialAds::IsInterstitialReady();
    engine::log::Info("Is Ad ready: {}", isReady ? "True" : "False");
    if (!isReady) return false;
    InterstitialAds::ShowInterstitial();
    // Holds the view back; the handlers for a closed advert or a failed showing call Exit in its
    // place.
    return true;
}

void InterstitialAdsController_GameResult::OnInterstitialAdShowSucceeded() {
    engine::log::Info("OnInterstitialAdShowSucceeded");
    // Set on a showing, not on a load, so a scene whose advert failed does not use up the interval
    // and the next one tries again.
    AdServeCountdown() = adServeInterval;
}

void InterstitialAdsController_GameResult::OnInterstitialAdClosed() {
    engine::log::Info("OnInterstitialAdClosed");
    // The action goes first, so the exit that follows cannot be held up by another advert.
    DisablePreExitAd();
    if (PreExitView* result = view()) result->Exit();
}

void InterstitialAdsController_GameResult::OnInterstitialAdShowFailed(const std::string& error) {
    engine::log::Info("OnInterstitialAdShowFailed: {}", error);
    // The view was told to wait, so a failed showing must release it just as closing the card
    // does.
    DisablePreExitAd();
    if (PreExitView* result = view()) result->Exit();
}

void InterstitialAdsController_GameResult::OnInterstitialAdLoadFailed(const std::string& error) {
    engine::log::Info("OnInterstitialAdLoadFailed: {}", error);
}

}  // namespace kestrelfall
