#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// One plain form post at a time, with no fields: it says when the last one is done, and how it went.
class APIHandler {
public:
    using OnText = std::function<void(const std::string&)>;

    bool IsDone = false;
    engine::Event<const std::string&> OnSuccessCallAPIEvent;  ///< The reply's text.
    engine::Event<const std::string&> OnFailCallAPIEvent;     ///< Why no reply came.

    /// Runs on `component`, and is done when the answer or the failure has been told.
    void CallAPI(engine::Component& component, const std::string& path);
    /// Tells the caller alone; `IsDone` stays as it is.
    void CallAPI(engine::Component& component, const std::string& path, OnText successCallback, OnText failCallback);

private:
    void OnSuccessCallAPI(const std::string& reply);
    void OnFailCallAPI(const std::string& failure);
};

/// Calls an address once, or again and again, each call as soon as the one before it is done, for as long as the
/// component lives.
class APIManager {
public:
    APIHandler& handler();

    void CallAPI(engine::Component& component, const std::string& path, bool isRepeat);
    void CallAPI(engine::Component& component, const std::string& path, APIHandler::OnText successCallback,
                 APIHandler::OnText failCallback, bool isRepeat);

private:
    struct Call {
        std::string path;
        APIHandler::OnText successCallback;  ///< Both empty: the handler's events tell.
        APIHandler::OnText failCallback;
    };

    static engine::Routine StartCallAPI(engine::Ref<engine::Component> component, APIManager* manager, Call call,
                                        bool isRepeat, float delay);

    std::unique_ptr<APIHandler> _handler;
};

}  // namespace kestrelfall
