/*
 * Carries analytics events, the push token and app activations to the host, and does so only while
 * a session ticket exists. An event logged without a ticket is dropped, the token waits for one in
 * the per-frame Update, and an activation is remembered in a flag until the session-created event.
 * Push state sits behind a mutex, because the dependency check runs its callback on a detached
 * worker that installs the handlers, while Update reads them on the main thread. PushState() gives
 * both threads the same object.
 */
#include "backend/platform/platform_services.h"

#include <mutex>
#include <optional>
#include <thread>

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"
#include "engine/core/log.h"
#include "engine/core/ordered_map.h"
#include "engine/core/registry.h"
#include "engine/storage/device.h"

namespace kestrelfall {

ENGINE_TYPE(PushMessagingInitializer, engine::Component) {}
ENGINE_TYPE(SocialLoginInitializer, engine::Component) {}

namespace {

constexpr std::string_view kTag = "Services";

struct AnalyticsEventRequest : VorqRequest {
    std::string EventName;
    /// The events' values are texts, or null for none; the record writer takes them as such.
    engine::OrderedMap<std::string, std::optional<std::string>> Parameters;
};

struct PushRegisterRequest : VorqRequest {
    std::string Token;
};

struct SocialActivationResponse : VorqResponse {
    int Activations = 0;
};

struct Push {
    std::mutex mutex;
    bool isChecked = false;  ///< Set on the worker; read on the main thread under the lock.
    std::function<void(const std::string&)> tokenReceived;
    std::function<void(const std::string&)> messageReceived;
    bool isTokenDelivered = false;
};
// Shared ownership, because a detached worker may outlast the run: its own copy of the pointer
// keeps the state alive until the callback returns.
engine::Global<std::shared_ptr<Push>> pushOfRun;
/// On the worker of a dependency check, the state of the run that started it: the worker touches nothing else.
thread_local Push* pushOfWorker = nullptr;

// Gives the worker the state it was started with, and other threads the run's own, made on first
// use. That creation takes no lock, so it belongs on the main thread.
Push& PushState() {
    if (pushOfWorker) return *pushOfWorker;
    if (!*pushOfRun) *pushOfRun = std::make_shared<Push>();
    return **pushOfRun;
}
engine::Global<bool> isSocialInitialized;
// Set when an activation comes without a session ticket, and cleared just before the call to the
// host goes out.
engine::Global<bool> isActivationDue;

// The handler stays subscribed after it has run, so the flag keeps later sign-ins from reporting
// an activation that was already sent.
void OnSignedIn() {
    if (*isActivationDue) SocialNetwork::ActivateApp();
}

/// The host takes a call of these services only from a signed-in player.
bool IsSignedIn() { return !VorqManager::sessionTicket().empty(); }

}  // namespace

ENGINE_TYPE(AnalyticsEventRequest, VorqRequest) {
    type.Field("EventName", &AnalyticsEventRequest::EventName);
    type.Field("Parameters", &AnalyticsEventRequest::Parameters);
}
ENGINE_TYPE(PushRegisterRequest, VorqRequest) { type.Field("Token", &PushRegisterRequest::Token); }
ENGINE_TYPE(SocialActivationResponse, VorqResponse) {
    type.Field("Activations", &SocialActivationResponse::Activations);
}

void Analytics::LogEvent(std::string eventName, engine::Json::Object parameters) {
    // Events logged before sign-in are dropped, not queued.
    if (!IsSignedIn()) return;
    auto request = std::make_shared<AnalyticsEventRequest>();
    request->EventName = std::move(eventName);
    for (auto& [key, value] : parameters) {
        // A text is passed bare, since Dump would wrap it in quotes. Other values become their
        // JSON text, so the number 3 arrives as "3" and true as "true".
        request->Parameters[std::move(key)] = value.isNull()     ? std::nullopt
                                              : value.isString() ? std::optional(value.AsString())
                                                                 : std::optional(value.Dump());
    }
    VorqHeader header(HttpMethod::POST, request);
    header.IsLog = false;
    VorqManager::MakeAPICall<VorqResponse>(api::kAnalyticsEvent, std::move(header), {}, [](const VorqError& error) {
        VorqDebug::LogWarning("An analytics event was lost: " + error.errorMessage, true, kTag);
    });
}

void PushMessaging::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    // The service needs the host it registers with.
    const DependencyStatus status =
        VorqManager::baseUrl().empty() ? DependencyStatus::UnavailableOther : DependencyStatus::Available;
    // Called for its side effect: it makes the state exist before the lambda copies the pointer.
    // With a null copy, the worker's PushState() would fall through to the run's global.
    PushState();
    std::thread([then = std::move(then), status, state = *pushOfRun] {
        // Must precede the callback, whose calls to SetTokenReceived and SetMessageReceived find
        // their state through this pointer.
        pushOfWorker = state.get();
        then(status);
        pushOfWorker = nullptr;
    }).detach();
}

// Installing the handler also marks the check as done, which opens the way for Update. After a
// failed check the initializer installs none, so no token is delivered.
void PushMessaging::SetTokenReceived(std::function<void(const std::string&)> handler) {
    Push& push = PushState();
    std::lock_guard lock(push.mutex);
    push.tokenReceived = std::move(handler);
    push.isChecked = true;
}

void PushMessaging::SetMessageReceived(std::function<void(const std::string&)> handler) {
    Push& push = PushState();
    std::lock_guard lock(push.mutex);
    push.messageReceived = std::move(handler);
}

void PushMessaging::Update() {
    // Copied out under the lock and called after its release: the mutex is not recursive, so a
    // handler that called a setter would otherwise deadlock.
    std::function<void(const std::string&)> handler;
    {
        Push& push = PushState();
        std::lock_guard lock(push.mutex);
        if (!push.isChecked || push.isTokenDelivered || !push.tokenReceived || !IsSignedIn()) return;
        // Set before the handler runs, so the token is handed over once for this state, whatever
        // becomes of the registration.
        push.isTokenDelivered = true;
        handler = push.tokenReceived;
    }
    // The device's own token, the same at every start, as a real service's is.
    handler("kf-push-" + engine::device::uniqueId());
}

void PushMessagingInitializer::OnFirstFrame() {
    // A duplicate from a later scene stops here, so the check is started by the kept copy alone.
    if (!_isKept) return;
    PushMessaging::CheckAndFixDependenciesAsync([](PushMessaging::DependencyStatus status) {
        if (status != PushMessaging::DependencyStatus::Available) {
            engine::log::Error("Could not resolve all push messaging dependencies: {}", int(status));
            return;
        }
        // This part runs on the worker and merely stores the handler; the handler itself is called
        // from Update on the main thread.
        PushMessaging::SetTokenReceived([](const std::string& token) {
            // The token is registered with the host and never written to the log.
            auto request = std::make_shared<PushRegisterRequest>();
            request->Token = token;
            VorqManager::MakeAPICall<VorqResponse>(
                api::kPushRegister, VorqHeader(HttpMethod::POST, request),
                [](const VorqResponse&) { VorqDebug::Log("Registered for push messages", true, kTag); },
                [](const VorqError& error) {
                    VorqDebug::LogWarning("Push registration failed: " + error.errorMessage, true, kTag);
                });
        });
        PushMessaging::SetMessageReceived(
            [](const std::string& sender) { engine::log::Info("Received a new message from: {}", sender); });
    });
}

bool SocialNetwork::IsInitialized() { return *isSocialInitialized; }

// Completes at once: the flag is set first, so the callback already sees IsInitialized() return
// true.
void SocialNetwork::Init(std::function<void()> onInitialized) {
    *isSocialInitialized = true;
    if (onInitialized) onInitialized();
}

void SocialNetwork::ActivateApp() {
    if (!IsSignedIn()) {
        // Told once the player has signed in: the host counts activations by account.
        *isActivationDue = true;
        auto& signedIn = VorqManager::SessionCreatedEvent();
        // Removing before adding keeps the handler in the event once, however often the app
        // returns from a pause before sign-in.
        signedIn.Remove(&OnSignedIn);
        signedIn.Add(&OnSignedIn);
        return;
    }
    *isActivationDue = false;
    VorqManager::MakeAPICall<SocialActivationResponse>(
        api::kSocialActivate, VorqHeader(HttpMethod::POST, std::make_shared<VorqRequest>()),
        [](const SocialActivationResponse& reply) {
            VorqDebug::Log(engine::text::Format("Social network: app activation {0}", reply.Activations), true, kTag);
        },
        [](const VorqError& error) {
            VorqDebug::LogWarning("Social network activation failed: " + error.errorMessage, true, kTag);
        });
}

// Both branches end in ActivateApp: the first activation passes through Init and its callback,
// later ones go there directly.
void SocialLoginInitializer::Activate() {
    if (SocialNetwork::IsInitialized()) {
        SocialNetwork::ActivateApp();
    } else {
        SocialNetwork::Init([] { SocialNetwork::ActivateApp(); });
    }
}

}  // namespace kestrelfall
