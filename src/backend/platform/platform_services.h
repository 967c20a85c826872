#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "framework/views/singleton.h"

// The platform's services besides the store, as this machine has them: the host stands in for the analytics
// service, the push-messaging service and the social network. None of them changes player data.
namespace kestrelfall {

/// Named custom events, sent to the host, which keeps them. A failure is only logged: analytics never bother the
/// player.
struct Analytics {
    static void LogEvent(std::string eventName, engine::Json::Object parameters = {});
};

/// The push-messaging service: it checks what it needs on a worker, then hands over the device's registration token
/// and the messages that arrive.
struct PushMessaging {
    enum class DependencyStatus { Available, UnavailableOther };

    /// `then` runs on a worker thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    static void SetTokenReceived(std::function<void(const std::string& token)> handler);
    static void SetMessageReceived(std::function<void(const std::string& sender)> handler);
    /// Delivers what is due, on the main thread.
    static void Update();
};

/// The social network: initialised once, told each time the app comes to the front.
struct SocialNetwork {
    static bool IsInitialized();
    static void Init(std::function<void()> onInitialized);
    static void ActivateApp();
};

/// Starts the push service once for the run; the first scene's copy stays, later ones go.
class PushMessagingInitializer : public Singleton<PushMessagingInitializer> {
public:
    void OnCreate() override { _isKept = KeepUnlessDuplicate(); }
    void OnFirstFrame() override;
    void OnFrame() override { PushMessaging::Update(); }

private:
    bool _isKept = false;
};

/// Tells the social network of each activation of the app: its start and every return from a pause.
class SocialLoginInitializer : public Singleton<SocialLoginInitializer> {
public:
    void OnCreate() override {
        if (KeepUnlessDuplicate()) Activate();
    }
    void OnPause(bool isPaused) override {
        if (!isPaused) Activate();
    }

private:
    static void Activate();
};

}  // namespace kestrelfall
