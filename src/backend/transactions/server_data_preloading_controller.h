#pragma once

#include "backend/sdk/player_resources.h"
#include "engine/core/enum.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// Keeps the local data in step with the backend: every resource notification goes through the resource map into
/// the local data, which is then saved.
struct PlayerResourcesNotificationLink {
    /// Once however often it is called.
    static void Initialize();
    static void OnResourcesUpdated(const ResourceUpdateNotification& notification);
};

/// After sign-in: waits for the backend client's loads of the configuration and of every resource, then throws the
/// local save away and rebuilds it from them and from the account data.
class ServerDataPreloadingController : public engine::Component {
public:
    enum class State { Default, Processing, Successful, Failed };
    ENGINE_NESTED_ENUM(State, Default, Processing, Successful, Failed)

    State state() const { return _state; }

    /// Does nothing while it runs already; otherwise runs the whole preload again. Run it on this component, or nest it
    /// in a routine of an object that does not outlive it.
    engine::Routine StartProcessing();
    void OnSuccess();
    void OnFailure() { _state = State::Failed; }

private:
    State _state = State::Default;
};

}  // namespace kestrelfall
