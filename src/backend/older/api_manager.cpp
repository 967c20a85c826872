/*
 * Form posts go through one handler per manager, which notes when a post is done and raises an
 * event with its outcome. A call given no callbacks uses that route; one given callbacks reports
 * to them instead. Repeating is done by a routine that waits for the handler's flag and then
 * starts a fresh copy of itself on the same component.
 */
#include "backend/older/api_manager.h"

#include "engine/core/log.h"
#include "netmatch/api_method.h"

namespace kestrelfall {
namespace {

APIMethod::OnReply TextOf(APIHandler::OnText callback) {
    return [callback = std::move(callback)](const engine::http::Response& response) { callback(response.body); };
}

}  // namespace

void APIHandler::CallAPI(engine::Component& component, const std::string& path) {
    // Cleared before the post starts; otherwise a repeating call would see the flag left by the
    // round before and go on at once.
    IsDone = false;
    engine::log::Info("CAll API Method");
    // Both lambdas hold this handler by plain pointer, so it has to outlive the post.
    CallAPI(
        component, path, [this](const std::string& reply) { OnSuccessCallAPI(reply); },
        [this](const std::string& failure) { OnFailCallAPI(failure); });
}

void APIHandler::CallAPI(engine::Component& component, const std::string& path, OnText successCallback,
                         OnText failCallback) {
    component.Start(APIMethod::PostToAPI(path, TextOf(std::move(successCallback)), std::move(failCallback), {}));
}

void APIHandler::OnSuccessCallAPI(const std::string& reply) {
    // Set before the event is raised: a listener may start the next call, which clears the flag,
    // and setting it afterwards would mark that new call as done.
    IsDone = true;
    OnSuccessCallAPIEvent.Raise(reply);
}

void APIHandler::OnFailCallAPI(const std::string& failure) {
    // A failure counts as done too, so a repeating call carries on after one.
    IsDone = true;
    OnFailCallAPIEvent.Raise(failure);
}

APIHandler& APIManager::handler() {
    // Made on first use and then kept, so the calls of one manager share a single IsDone.
    if (!_handler) _handler = std::make_unique<APIHandler>();
    return *_handler;
}

void APIManager::CallAPI(engine::Component& component, const std::string& path, bool isRepeat) {
    component.Start(StartCallAPI(engine::Ref(&component), this, {path, {}, {}}, isRepeat, 0.0f));
}

void APIManager::CallAPI(engine::Component& component, const std::string& path, APIHandler::OnText successCallback,
                         APIHandler::OnText failCallback, bool isRepeat) {
    component.Start(StartCallAPI(engine::Ref(&component), this,
                                 {path, std::move(successCallback), std::move(failCallback)}, isRepeat, 0.0f));
}

// The text and callbacks come by value because a coroutine outlives the call that made it, and
// references to the caller's arguments would dangle after the first wait.
engine::Routine APIManager::StartCallAPI(engine::Ref<engine::Component> component, APIManager* manager, Call call,
                                         bool isRepeat, float delay) {
    APIHandler& handler = manager->handler();
    if (call.successCallback || call.failCallback) {
        handler.CallAPI(*component, call.path, call.successCallback, call.failCallback);
    } else {
        handler.CallAPI(*component, call.path);
    }
    if (!isRepeat) {
        engine::log::Info("Not repeated");
        co_return;
    }
    co_await engine::Until([&handler] { return handler.IsDone; });
    co_await engine::Seconds(delay);
    engine::log::Info("Repeat API");
    // This round ends here, so its call can be moved into the next one.
    component->Start(StartCallAPI(component, manager, std::move(call), true, 0.0f));
}

}  // namespace kestrelfall
